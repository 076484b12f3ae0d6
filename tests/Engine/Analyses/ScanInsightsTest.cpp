// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ScanInsights.hpp"

#include <gtest/gtest.h>

namespace {

// A leaf of kind other. The name defaults to the last path component, and a test can pass its own
// name to give a node a "+ ..." label whatever its path.
DiskNode file(const std::string& path, std::int64_t size, std::string name = "") {
    if (name.empty()) name = path.substr(path.rfind('/') + 1);
    return {name, path, size, false, FileKind::other, {}, std::nullopt};
}

// Like file, but marked as a folder, with a kind that can be changed to make an app bundle.
DiskNode folder(const std::string& path, std::int64_t size, std::vector<DiskNode> children = {},
                FileKind kind = FileKind::folder, std::string name = "") {
    if (name.empty()) name = path.substr(path.rfind('/') + 1);
    return {name, path, size, true, kind, std::move(children), std::nullopt};
}

// Turns returned node pointers into their paths, so a result compares against a plain list of
// strings.
std::vector<std::string> paths(const std::vector<const DiskNode*>& nodes) {
    std::vector<std::string> out;
    for (const DiskNode* node : nodes)
        out.push_back(node->path);
    return out;
}

using Paths = std::vector<std::string>;

TEST(ScanInsights, StatsCountEveryNode) {
    const DiskNode tree =
        folder("/r", 90,
               {folder("/r/a", 50, {file("/r/a/f", 40)}),
                folder("/r/Tool.app", 30, {}, FileKind::app), file("/r/__rest__", 10, "+ 3 more")});
    // The tree holds five nodes: two leaves and three marked as folders, the app bundle among
    // them, which gives 5, 2 and 3. The second argument comes back as given, and the last figure
    // equals the root's size, 90. A lone empty folder still counts as one node and one folder.
    EXPECT_EQ(ScanInsights::stats(tree, 2.5), (ScanStats{5, 2, 3, 2.5, 90}));
    EXPECT_EQ(ScanInsights::stats(folder("/r", 0), 0), (ScanStats{1, 0, 1, 0, 0}));
}

// Folders are never listed, even when larger (1000). Neither is any entry whose name starts with
// "+ ", whether or not its path is the remainder path. Equal sizes (three of 300) keep tree order.
TEST(ScanInsights, LargestFilesLeaveOutFoldersAndRemainders) {
    DiskNode tree = folder("/r", 0,
                           {folder("/r/big", 1000, {file("/r/big/x", 300), file("/r/big/y", 300)}),
                            file("/r/z", 300), file("/r/__rest__", 900, "+ 12 more"),
                            file("/r/plus", 800, "+ named by hand")});
    EXPECT_EQ(paths(ScanInsights::largestFiles(tree, 80)), (Paths{"/r/big/x", "/r/big/y", "/r/z"}));
    EXPECT_EQ(paths(ScanInsights::largestFiles(tree, 2)), (Paths{"/r/big/x", "/r/big/y"}));
    // A limit of 0 yields nothing rather than everything.
    EXPECT_TRUE(ScanInsights::largestFiles(tree, 0).empty());

    DiskNode many = folder("/m", 0);
    // Sizes fall from 1000 to 901 in child order, so the 80 largest end with f79.
    for (int i = 0; i < 100; ++i)
        many.children.push_back(file("/m/f" + std::to_string(i), 1000 - i));
    const auto top = ScanInsights::largestFiles(many, 80);
    ASSERT_EQ(top.size(), 80u);
    EXPECT_EQ(top.back()->path, "/m/f79");
    EXPECT_EQ(top.front(), &many.children.front()); // pointers into the tree given
}

TEST(ScanInsights, EmptyFoldersHoldNothingAtAll) {
    const DiskNode tree =
        folder("/r", 500,
               {folder("/r/b-empty", 0), folder("/r/smallFiles", 4096),
                folder("/r/Tool.app", 0, {}, FileKind::app), folder("/r/Shots.photoslibrary", 0),
                folder("/r/Disk.SparseBundle", 0), folder("/r/Old.APP", 0),
                folder("/r/plus", 0, {}, FileKind::folder, "+ not a folder"),
                folder("/r/a", 0, {folder("/r/a/empty", 0)}), file("/r/file", 0)});
    // A folder counts as empty only when it is folder-kind, of size 0 and without children.
    // "smallFiles" has bytes and "/r/a" has a child. App bundles, "+ " labels and folders named
    // with a package-like extension, in any letter case, are skipped. Results are sorted by path,
    // so "/r/a/empty" precedes "/r/b-empty".
    EXPECT_EQ(paths(ScanInsights::emptyFolders(tree, 200)), (Paths{"/r/a/empty", "/r/b-empty"}));
    EXPECT_TRUE(ScanInsights::emptyFolders(folder("/r", 0), 200).empty()); // never the root
    // A limit of 0 finds nothing.
    EXPECT_TRUE(ScanInsights::emptyFolders(tree, 0).empty());
}

TEST(ScanInsights, EmptyFoldersStopAtTheLimitThenSortByPath) {
    // 250 empty folders; the walk meets "/r/z..." first, so the 50 under "/r/a" are cut.
    DiskNode z = folder("/r/z", 2);
    DiskNode a = folder("/r/a", 1);
    for (int i = 0; i < 200; ++i)
        z.children.push_back(folder("/r/z/" + std::to_string(1000 + i), 0));
    for (int i = 0; i < 50; ++i)
        a.children.push_back(folder("/r/a/" + std::to_string(1000 + i), 0));
    // z goes first among the root's children, so the walk collects its 200 empty folders, reaches
    // the limit and never gets to a. The parents have sizes 2 and 1, so they are not empty
    // themselves.
    const DiskNode tree = folder("/r", 3, {z, a});
    const auto found = paths(ScanInsights::emptyFolders(tree, 200));
    ASSERT_EQ(found.size(), 200u);
    EXPECT_EQ(found.front(), "/r/z/1000");
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
}

// The chain runs from the root to the node at the exact path and matches whole components, so
// "/a/bc" is not reached through "/a/b". A path below a leaf, or outside the root, yields no
// chain.
TEST(ScanInsights, ChainFollowsWholeComponents) {
    const DiskNode tree = folder(
        "/a", 10, {folder("/a/b", 5, {file("/a/b/c", 5)}), folder("/a/bc", 4), folder("/a/d", 1)});
    EXPECT_EQ(paths(*ScanInsights::chain(tree, "/a/b/c")), (Paths{"/a", "/a/b", "/a/b/c"}));
    EXPECT_EQ(paths(*ScanInsights::chain(tree, "/a/bc")), (Paths{"/a", "/a/bc"}));
    EXPECT_EQ(paths(*ScanInsights::chain(tree, "/a")), Paths{"/a"});
    EXPECT_FALSE(ScanInsights::chain(tree, "/a/d/inside"));
    EXPECT_FALSE(ScanInsights::chain(tree, "/elsewhere"));
}

} // namespace
