// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ScanDiff.hpp"

#include <gtest/gtest.h>

namespace {

// Two to the twentieth bytes. The tests pass it as the threshold, so a change of exactly this much
// still counts and one byte less does not.
constexpr std::int64_t kMiB = 1048576;

// Builds a folder-kind node named after the text past the last '/'. With no '/', rfind gives npos
// and npos + 1 wraps to 0, so the whole path becomes the name. The flag after the size is true
// only when children are given.
DiskNode node(const std::string& path, std::int64_t size, std::vector<DiskNode> children = {}) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return {name, path, size, !children.empty(), FileKind::folder, std::move(children), {}};
}

TEST(ScanDiff, FlattenStopsAtTheMaximumDepth) {
    const DiskNode tree = node("/r", 100,
                               {node("/r/a", 60, {node("/r/a/x", 50, {node("/r/a/x/deep", 40)})}),
                                node("/r/__rest__", 40)});
    // With depth 0 and a maximum of 2, the node at depth 3 ("/r/a/x/deep") is cut. Starting the
    // root at depth 2 leaves room for the root alone.
    EXPECT_EQ(ScanDiff::flatten(tree, 0, 2),
              (SizeMap{{"/r", 100}, {"/r/a", 60}, {"/r/a/x", 50}, {"/r/__rest__", 40}}));
    EXPECT_EQ(ScanDiff::flatten(tree, 2, 2), (SizeMap{{"/r", 100}}));
    // Keys become relative to the given root, and the root itself turns into ".".
    EXPECT_EQ(ScanDiff::flattenRelative(tree, "/r/", 0, 1),
              (SizeMap{{".", 100}, {"a", 60}, {"__rest__", 40}}));
}

TEST(ScanDiff, RelativeKeys) {
    // A root matches only at a component boundary, with or without its trailing '/'. So "/ab/c"
    // under "/a" stays absolute, as does any path outside the root, and an empty root leaves a
    // relative path as it is.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/Users", "/", "Users"},   {"/", "/", "."},
        {"/a/b/c", "/a", "b/c"},    {"/a", "/a/", "."},
        {"/a/b", "/a/", "b"},       {"/ab/c", "/a", "/ab/c"},
        {"/other", "/a", "/other"}, {"relative", "", "relative"},
    };
    for (const auto& [path, root, expected] : cases)
        EXPECT_EQ(ScanDiff::relativeKey(path, root), expected) << path << " under " << root;
}

// Only paths in the newer map that grew by at least the threshold are kept: "/b" grew by one byte
// less than a MiB, "/gone" vanished and "/shrank" got smaller. A path absent from the older map
// grows from 0. Rows come largest growth first (4 MiB, 3 MiB, 2000000 bytes, 1 MiB) and carry the
// last path component as their name.
TEST(ScanDiff, GrowthFromTheThresholdUp) {
    const SizeMap older{{"/", 10 * kMiB},   {"/a", kMiB},        {"/b", kMiB},
                        {"/r/__rest__", 0}, {"/gone", 9 * kMiB}, {"/shrank", 5 * kMiB}};
    const SizeMap newer{{"/", 14 * kMiB},  {"/a", 2 * kMiB},          {"/b", 2 * kMiB - 1},
                        {"/new", 2000000}, {"/r/__rest__", 3 * kMiB}, {"/shrank", kMiB}};
    const auto deltas = ScanDiff::compare(older, newer, kMiB);
    const std::vector<ScanDelta> expected{
        {"/", "/", 10 * kMiB, 14 * kMiB},
        {"__rest__", "/r/__rest__", 0, 3 * kMiB},
        {"new", "/new", 0, 2000000},
        {"a", "/a", kMiB, 2 * kMiB},
    };
    EXPECT_EQ(deltas, expected);
    EXPECT_TRUE(ScanDiff::compare({}, newer, kMiB).empty()); // first scan: nothing grew
}

// A path on one side only is listed whatever its size, unless that size is 0 ("emptied"). A path
// on both sides needs a difference of at least the threshold, so "." (20) and "both" (100) drop
// out. Rows run from the largest difference down: 2 MiB, then 10, then 3.
TEST(ScanDiff, ComparisonListsOneSidedPathsAndLargeDifferences) {
    const SizeMap left{{".", 500}, {"both", 100}, {"leftOnly", 3}, {"zero", 0}, {"big", kMiB}};
    const SizeMap right{{".", 520},  {"both", 200},     {"rightOnly", 10},
                        {"zero", 0}, {"big", 3 * kMiB}, {"emptied", 0}};
    auto rows = ScanDiff::compareFolders(left, right, kMiB);
    const std::vector<FolderCompareRow> expected{
        {"big", kMiB, 3 * kMiB},
        {"rightOnly", 0, 10},
        {"leftOnly", 3, 0},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(ScanDiff::compareFolders({}, {}, kMiB).empty());
}

} // namespace
