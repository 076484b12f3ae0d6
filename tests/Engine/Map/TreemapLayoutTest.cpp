// SPDX-License-Identifier: MIT
#include "Engine/Map/TreemapLayout.hpp"

#include "support/NodeFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>

using NodeFixture::file;
using NodeFixture::folder;

namespace {

// Addresses into the given vector; they stay valid only while that vector is alive and unchanged.
std::vector<const DiskNode*> pointers(const std::vector<DiskNode>& nodes) {
    std::vector<const DiskNode*> out;
    for (const DiskNode& node : nodes)
        out.push_back(&node);
    return out;
}

// Files /r/f0, /r/f1, ... in the given order, with sizes exactly as given, zero and negative
// included.
std::vector<DiskNode> files(const std::vector<std::int64_t>& sizes) {
    std::vector<DiskNode> out;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        out.push_back(file("/r/f" + std::to_string(i), sizes[i]));
    return out;
}

double overlapArea(const MapRect& a, const MapRect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool within(const MapRect& inner, const MapRect& outer, double slack = 1e-9) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.maxX() <= outer.maxX() + slack && inner.maxY() <= outer.maxY() + slack;
}

// A folder of random shape: sizes spread over several orders of magnitude, some folders
// empty or holding only empty files, some of many children.
DiskNode randomFolder(std::mt19937& rng, const std::string& path, int depth) {
    // The root gets 120 children, depth 1 up to 39 and deeper folders up to 7. Any folder below
    // the root can get 0, which gives empty folders.
    std::vector<DiskNode> children;
    const int count = depth == 0 ? 120 : static_cast<int>(rng() % (depth < 2 ? 40 : 8));
    for (int i = 0; i < count; ++i) {
        const std::string childPath = path + "/n" + std::to_string(i);
        // Sizes are powers of two from 1 to 2^29. One child in four below depth 4 becomes a
        // subfolder, and about one file in 17 is made empty.
        const std::int64_t size = static_cast<std::int64_t>(1) << (rng() % 30);
        if (depth < 4 && rng() % 4 == 0)
            children.push_back(randomFolder(rng, childPath, depth + 1));
        else
            children.push_back(file(childPath, rng() % 17 == 0 ? 0 : size));
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const DiskNode& a, const DiskNode& b) { return a.size > b.size; });
    return folder(path, std::move(children));
}

// The layout written straight from its rules, depth first and without the tile cap.
void referenceLayout(const DiskNode& parent, MapRect area, int depth,
                     std::vector<TreemapRect>& out) {
    // Nothing is laid into a rectangle under 5 points on either side. The parent's size is floored
    // at 1 so that a zero-size parent never divides by zero.
    if (area.width < 5 || area.height < 5) return;
    const double total = std::max<double>(1, static_cast<double>(parent.size));
    std::vector<const DiskNode*> shown;
    for (const DiskNode& child : parent.children)
        if (child.size > 0 && (depth == 0 || child.size / total >= 0.001)) shown.push_back(&child);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const DiskNode* a, const DiskNode* b) { return a->size > b->size; });
    // At most the 100 largest children are kept, with equal sizes in their original order.
    shown.resize(std::min<std::size_t>(shown.size(), 100));
    for (TreemapRect tile : TreemapLayout::squarify(shown, area)) {
        // Each tile is inset by 1 on every side, which leaves a 2-point gap between neighbours. It
        // records its depth and the parent's stored size.
        tile = {tile.node,
                tile.x + 1,
                tile.y + 1,
                std::max(0.0, tile.width - 2),
                std::max(0.0, tile.height - 2),
                depth,
                false,
                parent.size};
        if (tile.width < 5 || tile.height < 5) continue;
        tile.nested = depth <= 2 && tile.node->isDir && !tile.node->children.empty() &&
                      tile.width >= 56 && tile.height >= 44;
        out.push_back(tile);
        // Recursing right after pushing the folder puts its children straight after it. That is
        // the depth-first drawing order the tests rely on. The interior skips 20 points at the top
        // and 2 on the other sides.
        if (tile.nested)
            referenceLayout(*tile.node,
                            {tile.x + 2, tile.y + 20, std::max(0.0, tile.width - 4),
                             std::max(0.0, tile.height - 22)},
                            depth + 1, out);
    }
}

} // namespace

// Worked example: 400 x 300 is 120,000 points for 100 bytes, 1200 per byte. The 40 becomes a 160 x
// 300 column, and the 30 fills 240 x 150 of the remaining 240 x 300. The 20 and 10 share the last
// 240 x 150 as tiles 160 and 80 wide. squarify adds no gaps and leaves depth, nesting and
// parentSize at their defaults.
TEST(TreemapLayout, SquarifyLaysTheWorkedExample) {
    const std::vector<DiskNode> nodes = files({40, 30, 20, 10});
    const auto tiles = TreemapLayout::squarify(pointers(nodes), {0, 0, 400, 300});
    const MapRect expected[] = {
        {0, 0, 160, 300}, {160, 0, 240, 150}, {160, 150, 160, 150}, {320, 150, 80, 150}};
    ASSERT_EQ(tiles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tiles[i].node, &nodes[i]);
        EXPECT_EQ(tiles[i].rect(), expected[i]) << i;
        EXPECT_EQ(tiles[i].depth, 0);
        EXPECT_FALSE(tiles[i].nested);
        EXPECT_EQ(tiles[i].parentSize, 0);
    }
}

TEST(TreemapLayout, SquarifyAcceptsARowWhoseWorstRatioTies) {
    // In a square, one of two equal nodes alone and both together have the same worst
    // ratio (4): the tie keeps adding, so both share one column.
    const std::vector<DiskNode> nodes = files({1, 1});
    const auto tiles = TreemapLayout::squarify(pointers(nodes), {0, 0, 10, 10});
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].rect(), (MapRect{0, 0, 10, 5}));
    EXPECT_EQ(tiles[1].rect(), (MapRect{0, 5, 10, 5}));
}

// Random sizes over bounds with offset origins and extreme aspect ratios. Each tile's area must be
// its size's share of the bounds, and it must lie inside them and apart from earlier tiles. The
// areas must add up to the whole, so the final row leaves no gap.
TEST(TreemapLayout, SquarifyAreasAreProportionalAndTheLastRowFillsTheRest) {
    std::mt19937 rng(7);
    const MapRect shapes[] = {
        {0, 0, 400, 300}, {3, 5, 97, 1000}, {0, 0, 1912, 1072}, {10, 10, 50, 50}};
    for (const MapRect& bounds : shapes) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::int64_t> sizes(1 + rng() % 60);
            for (std::int64_t& size : sizes)
                size = 1 + static_cast<std::int64_t>(rng() % 100000);
            // squarify lays nodes out in the order given, so the sizes are sorted largest first
            // before the nodes are built.
            std::sort(sizes.rbegin(), sizes.rend());
            const std::vector<DiskNode> nodes = files(sizes);
            const auto tiles = TreemapLayout::squarify(pointers(nodes), bounds);
            ASSERT_EQ(tiles.size(), nodes.size());

            double total = 0;
            for (std::int64_t size : sizes)
                total += static_cast<double>(size);
            const double area = bounds.width * bounds.height;
            double covered = 0;
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                const double tileArea = tiles[i].width * tiles[i].height;
                EXPECT_NEAR(tileArea, static_cast<double>(sizes[i]) / total * area, area * 1e-9)
                    << "tile " << i << " of " << tiles.size();
                EXPECT_TRUE(within(tiles[i].rect(), bounds, 1e-6)) << i;
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_LT(overlapArea(tiles[i].rect(), tiles[j].rect()), 1e-6);
                covered += tileArea;
            }
            EXPECT_NEAR(covered, area, area * 1e-9);
        }
    }
}

// Zero and negative nodes are dropped when any node is positive, so the 5 fills the square alone.
// When every node is zero, each still gets a tile. A rectangle one point wide gives no tiles at
// all.
TEST(TreemapLayout, SquarifyLeavesOutEmptyNodesUnlessAllAreEmpty) {
    const std::vector<DiskNode> mixed = files({5, 0, -3});
    const auto some = TreemapLayout::squarify(pointers(mixed), {0, 0, 10, 10});
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].rect(), (MapRect{0, 0, 10, 10}));
    EXPECT_EQ(TreemapLayout::squarify(pointers(files({0, 0})), {0, 0, 10, 10}).size(), 2u);
    EXPECT_TRUE(TreemapLayout::squarify(pointers(mixed), {0, 0, 1, 10}).empty());
}

TEST(TreemapLayout, RectanglesTooSmallOrFoldersWithoutSizeGiveNoTiles) {
    const DiskNode tree = folder("/r", {folder("/r/a", {file("/r/a/x", 5)})});
    struct Case {
        double width;
        double height;
        std::size_t tiles;
    };
    const Case cases[] = {
        {9, 500, 0},
        {500, 9, 0}, // nothing left inside the margin
        {12.9, 500, 0},
        {500, 12.9, 0}, // the inset rectangle is under 5 points
        {14.9, 500, 0}, // the tile is under 5 points after the gap...
        {15, 15, 1},    // ...and just 5 here (too small to nest)
        {std::numeric_limits<double>::quiet_NaN(), 500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreemapLayout::layout(tree, {0, 0, c.width, c.height}).size(), c.tiles)
            << c.width << " x " << c.height;

    const MapRect screen{0, 0, 800, 600};
    // squarify's all-empty fallback never reaches the layout, because the layout drops children of
    // size zero or below first.
    EXPECT_TRUE(TreemapLayout::layout(file("/r/f", 10), screen).empty());
    EXPECT_TRUE(TreemapLayout::layout(folder("/r", {}), screen).empty());
    EXPECT_TRUE(
        TreemapLayout::layout(folder("/r", {file("/r/a", 0), file("/r/b", -1)}), screen).empty());
}

// 400 x 300 less the 4-point margin is (4, 4, 392, 292), and the 1-point gap leaves (5, 5, 390,
// 290). parentSize is the root's stored 42.
TEST(TreemapLayout, SingleChildFillsTheInsetLessTheGap) {
    const DiskNode tree = folder("/r", {file("/r/only", 42)});
    const auto tiles = TreemapLayout::layout(tree, {0, 0, 400, 300});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].rect(), (MapRect{5, 5, 390, 290}));
    EXPECT_EQ(tiles[0].parentSize, 42);
}

// At the top level "nine" is kept although 9 / 10000 is under 0.1%, because that floor applies
// only below the top. One level down it is dropped, so only "ten" appears beside its folder.
TEST(TreemapLayout, ShareOfTheParentCountsBelowTheTopLevelOnly) {
    // Stored sizes, not the sum of the children: 9 and 10 of 10,000.
    const DiskNode top = folder("/r", {file("/r/ten", 10), file("/r/nine", 9)}, 10000);
    const auto topTiles = TreemapLayout::layout(top, {0, 0, 400, 300});
    ASSERT_EQ(topTiles.size(), 2u);
    EXPECT_EQ(topTiles[1].node->name, "nine");
    EXPECT_EQ(topTiles[1].parentSize, 10000);

    const DiskNode below =
        folder("/r", {folder("/r/f", {file("/r/f/ten", 10), file("/r/f/nine", 9)}, 10000)});
    const auto tiles = TreemapLayout::layout(below, {0, 0, 400, 300});
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_TRUE(tiles[0].nested);
    EXPECT_EQ(tiles[1].node->name, "ten");
    EXPECT_EQ(tiles[1].depth, 1);
    // Alone in the interior: (7, 25, 386, 268) less the gap.
    EXPECT_EQ(tiles[1].rect(), (MapRect{8, 26, 384, 266}));

    // A root stored as 0 is floored to 1 for the share test, yet its tiles still record the stored
    // 0.
    const DiskNode unsized = folder("/r", {file("/r/a", 3), file("/r/b", 1)}, 0);
    for (const TreemapRect& tile : TreemapLayout::layout(unsized, {0, 0, 400, 300}))
        EXPECT_EQ(tile.parentSize, 0); // as stored, not the floored total
}

// Of 150 children, the two large files lead, followed by the first 98 equal files in their
// original order. The 100-child cap drops the last 50.
TEST(TreemapLayout, ShowsTheHundredLargestChildrenInStableOrder) {
    std::vector<DiskNode> children;
    const auto numbered = [](int i) {
        return "c" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    };
    for (int i = 0; i < 148; ++i)
        children.push_back(file("/r/" + numbered(i), 10));
    children.push_back(file("/r/big1", 1000));
    children.push_back(file("/r/big2", 1000));
    const DiskNode tree = folder("/r", std::move(children));
    const auto tiles = TreemapLayout::layout(tree, {0, 0, 1920, 1080});
    ASSERT_EQ(tiles.size(), 100u);
    EXPECT_EQ(tiles[0].node->name, "big1");
    EXPECT_EQ(tiles[1].node->name, "big2");
    for (int i = 2; i < 100; ++i)
        EXPECT_EQ(tiles[i].node->name, numbered(i - 2));
}

// Trace: the canvas less its margin is (4, 4, 70, 94). a is (5, 5, 68, 92) with interior (7, 25,
// 64, 70), and b is (8, 26, 62, 68) with interior (10, 46, 58, 46).
TEST(TreemapLayout, NestsDownToDepthTwoTilesOfAtLeast56By44) {
    // A chain of single children: each level fills the interior of the one above, so the
    // canvas size sets the depth-2 tile: 78 x 102 makes it 56 x 44 after the gap.
    const DiskNode tree = folder(
        "/r",
        {folder("/r/a", {folder("/r/a/b", {folder("/r/a/b/c",
                                                  {folder("/r/a/b/c/d", {
                                                                            file("/r/a/b/c/d/e", 1),
                                                                        })})})})});
    const auto tiles = TreemapLayout::layout(tree, {0, 0, 78, 102});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[2].rect(), (MapRect{11, 47, 56, 44}));
    EXPECT_EQ(tiles[2].depth, 2);
    EXPECT_TRUE(tiles[2].nested);
    // Its children get (13, 67, 52, 22); the depth-3 folder is never nested.
    EXPECT_EQ(tiles[3].rect(), (MapRect{14, 68, 50, 20}));
    EXPECT_EQ(tiles[3].depth, 3);
    EXPECT_FALSE(tiles[3].nested);

    // One point less in either direction makes c 55 wide or 43 tall, so c does not nest and d is
    // never laid out.
    for (const MapRect canvas : {MapRect{0, 0, 77, 102}, MapRect{0, 0, 78, 101}}) {
        const auto smaller = TreemapLayout::layout(tree, canvas);
        ASSERT_EQ(smaller.size(), 3u);
        EXPECT_FALSE(smaller[2].nested);
    }
}

// Nesting depends on having children, not on their sizes. The folder nests, but its zero-size
// children are dropped, so no tiles appear inside.
TEST(TreemapLayout, NestedFolderOfEmptyChildrenKeepsAnEmptyInterior) {
    const DiskNode tree =
        folder("/r", {folder("/r/a", {file("/r/a/x", 0), file("/r/a/y", 0)}, 100)});
    const auto tiles = TreemapLayout::layout(tree, {0, 0, 400, 300});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_TRUE(tiles[0].nested);
}

// Each folder holds 100 files of 10 bytes. The cap takes all 90 depth-0 tiles first, then 410
// depth-1 tiles in drawing order. A folder and its files take 101 slots, so fN sits at 101 * N,
// and f4's first ten files fill indices 405 to 414.
TEST(TreemapLayout, CapsAtFiveHundredTilesTakingDeeperLevelsLast) {
    std::vector<DiskNode> folders;
    for (int f = 0; f < 90; ++f) {
        std::vector<DiskNode> children;
        for (int i = 0; i < 100; ++i)
            children.push_back(file("/r/f" + std::to_string(f) + "/x" + std::to_string(i), 10));
        folders.push_back(folder("/r/f" + std::to_string(f), std::move(children)));
    }
    const DiskNode tree = folder("/r", std::move(folders));
    const auto tiles = TreemapLayout::layout(tree, {0, 0, 20000, 20000});
    // All 90 folders, the files of the first four, and 10 files of the fifth, where the
    // cap falls; the folders after it are not nested. Still in drawing order.
    ASSERT_EQ(tiles.size(), TreemapLayout::kMaxTiles);
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](auto& t) { return t.depth == 0; }), 90);
    EXPECT_EQ(tiles[303].node->path, "/r/f3");
    EXPECT_EQ(tiles[404].node->path, "/r/f4");
    EXPECT_TRUE(tiles[404].nested);
    EXPECT_EQ(tiles[414].node->path, "/r/f4/x9");
    EXPECT_EQ(tiles[415].node->path, "/r/f5");
    EXPECT_FALSE(tiles[415].nested);
    EXPECT_EQ(tiles.back().node->path, "/r/f89");
}

// Where the reference fits under the cap, the layout must equal it exactly. Otherwise the expected
// set takes every tile of a shallower level before any deeper one, each level in drawing order.
// The sets are compared as sorted paths because the capped output keeps drawing order, not level
// order.
TEST(TreemapLayout, RandomTreesKeepEveryRuleOfTheList) {
    std::mt19937 rng(11);
    int capped = 0;
    int uncapped = 0;
    int deepest = 0;
    for (int round = 0; round < 30; ++round) {
        const DiskNode tree = randomFolder(rng, "/r", 0);
        const MapRect canvas{0, 0, 200.0 + rng() % 1800, 150.0 + rng() % 1000};
        const auto tiles = TreemapLayout::layout(tree, canvas);
        ASSERT_LE(tiles.size(), TreemapLayout::kMaxTiles);

        std::vector<TreemapRect> reference;
        referenceLayout(tree, {4, 4, canvas.width - 8, canvas.height - 8}, 0, reference);
        if (reference.size() <= TreemapLayout::kMaxTiles) {
            ++uncapped;
            EXPECT_EQ(tiles, reference);
        } else {
            // Capped: the first 500 tiles level by level, each level in drawing order.
            std::stable_sort(reference.begin(), reference.end(),
                             [](auto& a, auto& b) { return a.depth < b.depth; });
            reference.resize(TreemapLayout::kMaxTiles);
            const auto key = [](const TreemapRect& t) { return t.node->path; };
            std::vector<std::string> expected, actual;
            std::transform(reference.begin(), reference.end(), std::back_inserter(expected), key);
            std::transform(tiles.begin(), tiles.end(), std::back_inserter(actual), key);
            std::sort(expected.begin(), expected.end());
            std::sort(actual.begin(), actual.end());
            EXPECT_EQ(actual, expected);
        }
        capped += tiles.size() == TreemapLayout::kMaxTiles;
        deepest =
            std::max(deepest, std::max_element(tiles.begin(), tiles.end(), [](auto& a, auto& b) {
                                  return a.depth < b.depth;
                              })->depth);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const TreemapRect& tile = tiles[i];
            EXPECT_GE(tile.width, 5);
            EXPECT_GE(tile.height, 5);
            EXPECT_TRUE(within(tile.rect(), canvas));
            EXPECT_GT(tile.node->size, 0);
            if (tile.depth == 0) {
                EXPECT_EQ(tile.parentSize, tree.size);
                continue;
            }
            // Depth first: the nearest earlier tile one level up is the folder it lies in.
            std::size_t p = i;
            // Scanning back for the nearest tile one level up finds the containing folder only
            // because children follow their folder directly. A parent always comes before its
            // children, so p never runs past the start.
            while (tiles[--p].depth != tile.depth - 1) {
            }
            const TreemapRect& parent = tiles[p];
            EXPECT_TRUE(parent.nested);
            // Matching the parent path plus "/" as a prefix stops /r/n1 from passing as the parent
            // of /r/n10.
            EXPECT_EQ(tile.node->path.rfind(parent.node->path + "/", 0), 0u);
            EXPECT_EQ(tile.parentSize, parent.node->size);
            EXPECT_GE(static_cast<double>(tile.node->size) / parent.node->size, 0.001);
            // Children must lie inside the parent's interior: 2 points in at the sides and bottom,
            // and 20 at the top.
            EXPECT_TRUE(within(
                tile.rect(), {parent.x + 2, parent.y + 20, parent.width - 4, parent.height - 22}));
            EXPECT_LE(tile.depth, 3);
        }
        // Only tiles of the same depth must be disjoint, since a child always overlaps the folder
        // it is drawn in.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (tiles[i].depth == tiles[j].depth) {
                    EXPECT_EQ(overlapArea(tiles[i].rect(), tiles[j].rect()), 0) << i << " " << j;
                }
    }
    // The trees exercise the cap, layouts below it and the deepest level.
    EXPECT_GT(capped, 0);
    EXPECT_GT(uncapped, 0);
    EXPECT_EQ(deepest, 3);
}

// Two children at the int64 maximum sum far past the type's range, and the root's stored size is
// that maximum too. The layout must still return tiles inside the canvas.
TEST(TreemapLayout, HugeStoredSizesNeitherOverflowNorLeaveTheRectangle) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const DiskNode tree =
        folder("/r", {file("/r/a", kMax), file("/r/b", kMax), file("/r/c", 5)}, kMax);
    const MapRect canvas{0, 0, 800, 600};
    const auto tiles = TreemapLayout::layout(tree, canvas);
    ASSERT_FALSE(tiles.empty());
    for (const TreemapRect& tile : tiles)
        EXPECT_TRUE(within(tile.rect(), canvas));
}
