// SPDX-License-Identifier: MIT
#include "Engine/Analyses/CloneEngine.hpp"

#include "support/NodeFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using NodeFixture::file;
using NodeFixture::folder;

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;

// Builds a record whose name and path are both `path` and whose logical and allocated sizes both
// equal `bytes`, so a group's unique bytes equal one member's size. A clone id of 0 means no
// clone, and device 1 is the shared default.
ShareRecord record(const std::string& path, std::int64_t bytes, std::uint64_t inode,
                   std::uint32_t nlink, std::uint64_t cloneId = 0, std::uint64_t device = 1) {
    return ShareRecord{path, path, bytes, bytes, inode, nlink, cloneId, device};
}

// Keeps only the group ids in the order returned, so each case checks ordering as well as
// membership.
std::vector<std::string> idsOf(const std::vector<ShareGroup>& groups) {
    std::vector<std::string> ids;
    for (const ShareGroup& group : groups)
        ids.push_back(group.id);
    return ids;
}

TEST(CloneEngine, GroupsClonesAndHardLinksByTheirSaving) {
    struct Case {
        const char* what;
        std::vector<ShareRecord> records;
        std::int64_t minSavings;
        std::vector<std::string> ids;
    };
    // Saving is logical minus unique bytes, and a group is kept when it reaches the minimum. The
    // link pair holds 1 MiB of names over one 512 KiB inode, saving 512 KiB, so it falls below 1
    // MiB. The zero-byte pair saves 0 and is kept when the minimum is 0. A clone and a link group
    // that save the same 4 MiB come out clone first. Ids gain the device only when one inode
    // number repeats across devices.
    const Case cases[] = {
        {"clone pair",
         {record("a", 10 * kMiB, 1, 1, 77), record("b", 10 * kMiB, 2, 1, 77)},
         kMiB,
         {"clone-77"}},
        {"links below the minimum",
         {record("a", 512 * kKiB, 5, 2), record("b", 512 * kKiB, 5, 2)},
         kMiB,
         {}},
        {"clone id 0 is none",
         {record("a", 10 * kMiB, 1, 1, 0), record("b", 10 * kMiB, 2, 1, 0)},
         0,
         {}},
        {"a link whose other name is elsewhere", {record("a", 10 * kMiB, 5, 2)}, 0, {}},
        {"clone members form no link group",
         {record("a", 10 * kMiB, 5, 2, 9), record("b", 10 * kMiB, 5, 2, 9)},
         kMiB,
         {"clone-9"}},
        {"zero saving with no minimum",
         {ShareRecord{"a", "a", 0, 0, 5, 2, 0, 1}, ShareRecord{"b", "b", 0, 0, 5, 2, 0, 1}},
         0,
         {"inode-5"}},
        {"equal savings: clone first",
         {record("l1", 4 * kMiB, 5, 2), record("l2", 4 * kMiB, 5, 2),
          record("c1", 4 * kMiB, 1, 1, 3), record("c2", 4 * kMiB, 2, 1, 3)},
         kMiB,
         {"clone-3", "inode-5"}},
        {"one inode number on two file systems is two files",
         {record("a", 4 * kMiB, 5, 2, 0, 1), record("b", 4 * kMiB, 5, 2, 0, 2)},
         0,
         {}},
        {"ids stay apart when inode numbers repeat",
         {record("a", 4 * kMiB, 5, 2, 0, 1), record("b", 4 * kMiB, 5, 2, 0, 1),
          record("c", 4 * kMiB, 5, 2, 0, 2), record("d", 4 * kMiB, 5, 2, 0, 2)},
         kMiB,
         {"inode-1-5", "inode-2-5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(CloneEngine::groups(c.records, c.minSavings)), c.ids) << c.what;
}

TEST(CloneEngine, ThreeHardLinksOfFourMebibytesSaveEight) {
    TempDir dir;
    // "other" is written with a single link, so it stays out of every group.
    Fixture::writeFile(dir / "one", 4 * kMiB);
    // Two extra hard links give "one" a link count of 3, which the record and the group below
    // expect.
    ASSERT_EQ(::link((dir / "one").c_str(), (dir / "two").c_str()), 0);
    ASSERT_EQ(::link((dir / "one").c_str(), (dir / "three").c_str()), 0);
    Fixture::writeFile(dir / "other", 4 * kMiB);
    // Allocated bytes are read from disk because the block count depends on the file system. One
    // copy's blocks are the group's unique bytes.
    const std::int64_t allocated = Fixture::allocatedBytes(dir / "one");
    const std::int64_t size = 4 * kMiB;
    // Each node's path points at the real file, so placing "two" and "three" under "sub" only
    // changes the walk. "gone" was never written.
    const DiskNode tree = folder(
        dir.path(), {file(dir / "one", size), file(dir / "gone", 1),
                     folder(dir / "sub", {file(dir / "two", size), file(dir / "three", size)}),
                     file(dir / "other", size)});

    // 400 is far above the seven nodes in the tree, so the limit cuts nothing here.
    const auto records = CloneEngine::collect(tree, 400);
    ASSERT_EQ(records.size(), 4u); // "gone" is skipped
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "one").c_str(), &info), 0);
    // Walk order puts "two" second. Its name is the last path part, and its inode, device and link
    // count match lstat of "one", since all three names share one inode.
    EXPECT_EQ(records[1],
              (ShareRecord{"two", dir / "two", size, allocated, info.st_ino, 3, 0, info.st_dev}));

    const auto groups = CloneEngine::groups(records, kMiB);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].id, "inode-" + std::to_string(info.st_ino));
    EXPECT_EQ(groups[0].kind, "hardlink");
    EXPECT_EQ(groups[0].files.size(), 3u);
    EXPECT_EQ(groups[0].logical, 12 * kMiB);
    EXPECT_EQ(groups[0].unique, allocated);
    EXPECT_EQ(groups[0].saving(), 12 * kMiB - allocated); // 8 MiB where 4 MiB take 4 MiB

    // The limit counts nodes met, vanished ones included.
    EXPECT_EQ(CloneEngine::collect(tree, 2).size(), 1u);
    // A limit of zero yields no records at all.
    EXPECT_TRUE(CloneEngine::collect(tree, 0).empty());
}

} // namespace
