// SPDX-License-Identifier: MIT
#include "Engine/Analyses/FolderWatch.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

namespace {

// Sums the allocated bytes of the given files. The expected folder sizes use this sum, so a
// folder's own blocks are not counted.
std::int64_t sumOf(const std::vector<std::string>& paths) {
    std::int64_t total = 0;
    for (const std::string& path : paths)
        total += Fixture::allocatedBytes(path);
    return total;
}

TEST(FolderWatch, SnapshotOfDirectChildren) {
    TempDir dir;
    const std::string root = dir / "watched";
    Fixture::writeFile(root + "/a.bin", 100000);
    Fixture::writeFile(root + "/.hidden", 10000);
    Fixture::writeFile(root + "/sub/one", 50000);
    Fixture::writeFile(root + "/sub/.deep/two", 70000);
    Fixture::writeFile(root + "/Tool.APP/Contents/big", 1048576);
    Fixture::symlink(root + "/a.bin", root + "/file-link");
    Fixture::symlink(root + "/sub", root + "/folder-link");
    Fixture::symlink(root + "/sub", root + "/sub/loop");
    // "alias" links to the temp folder itself, so the snapshot below reaches root through a link.
    Fixture::symlink(dir.path(), dir / "alias");

    // Through a link: every key lies under the resolved folder.
    const FolderSnapshot snap = FolderWatch::snapshot(dir / "alias/watched");
    EXPECT_EQ(snap.path, root);
    // Keys are root's direct children. "sub" sums its files down through the hidden ".deep", and
    // the upper-case ".APP" suffix still marks a bundle taken at its own allocated size.
    const SizeMap expected{
        {root + "/a.bin", Fixture::allocatedBytes(root + "/a.bin")},
        {root + "/.hidden", Fixture::allocatedBytes(root + "/.hidden")},
        {root + "/sub", sumOf({root + "/sub/one", root + "/sub/.deep/two"})},
        {root + "/Tool.APP", Fixture::allocatedBytes(root + "/Tool.APP")}, // not walked
    };
    std::int64_t total = 0;
    for (const auto& [path, bytes] : expected) {
        const auto found = snap.sizes.find(path);
        ASSERT_NE(found, snap.sizes.end()) << path;
        EXPECT_EQ(found->second, bytes) << path;
        total += bytes;
    }
    // The one key beyond the children is root itself. The three symlinks add no entry.
    EXPECT_EQ(snap.sizes.size(), expected.size() + 1);
    EXPECT_EQ(snap.sizes.at(root), total);
    // Snapshotting the resolved folder directly gives an equal result.
    EXPECT_EQ(FolderWatch::snapshot(root), snap);
}

TEST(FolderWatch, EmptyAndMissingFolders) {
    TempDir dir;
    Fixture::makeDirs(dir / "empty");
    EXPECT_EQ(FolderWatch::snapshot(dir / "empty"),
              (FolderSnapshot{dir / "empty", SizeMap{{dir / "empty", 0}}}));
    EXPECT_EQ(FolderWatch::snapshot(dir / "missing"), (FolderSnapshot{dir / "missing", {}}));
    Fixture::writeText(dir / "file", "x");
    EXPECT_EQ(FolderWatch::snapshot(dir / "file"), (FolderSnapshot{dir / "file", {}}));
}

TEST(FolderWatch, DeepWalksStopAtTheEntryCap) {
    TempDir dir;
    // Folders count towards the cap: "d" and two of its five equal files fit in three.
    for (int i = 0; i < 5; ++i)
        Fixture::writeFile(dir / ("small/d/f" + std::to_string(i)), 5000);
    const std::int64_t each = Fixture::allocatedBytes(dir / "small/d/f0");
    // With a cap of 3, "d" and two files fit, giving 2 x each. With 6, "d" and all five files fit.
    EXPECT_EQ(FolderWatch::allocatedTree(dir / "small", 3), 2 * each);
    EXPECT_EQ(FolderWatch::allocatedTree(dir / "small", 6), 5 * each);
    EXPECT_EQ(FolderWatch::allocatedTree(dir / "missing", 6), 0);

    // Five more one-byte files than the cap, so counting must stop partway.
    const int count = static_cast<int>(FolderWatch::kEntryCap) + 5;
    for (int i = 0; i < count; ++i)
        Fixture::writeText(dir / ("big/many/f" + std::to_string(i)), "x");
    const std::int64_t one = Fixture::allocatedBytes(dir / "big/many/f0");
    // The deep walk of "many" counts kEntryCap files and leaves the five extra out.
    EXPECT_EQ(FolderWatch::snapshot(dir / "big").sizes.at(dir / "big/many"),
              FolderWatch::kEntryCap * one);
}

} // namespace
