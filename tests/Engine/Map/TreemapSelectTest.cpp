// SPDX-License-Identifier: MIT
#include "Engine/Map/TreemapSelect.hpp"

#include "support/NodeFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using NodeFixture::file;
using NodeFixture::folder;

namespace {

// A nested folder /m/a with two files in it and a file /m/b beside it, as the layout
// would place them: the folder's header band is y 10-30.
struct Scene {
    DiskNode tree =
        folder("/m", {folder("/m/a", {file("/m/a/x", 50), file("/m/a/y", 30)}), file("/m/b", 40)});
    const DiskNode& a = tree.children[0];
    const DiskNode& x = a.children[0];
    const DiskNode& y = a.children[1];
    const DiskNode& b = tree.children[1];
    std::vector<TreemapRect> tiles{
        {&a, 10, 10, 200, 120, 0, true, 120},
        {&x, 13, 31, 100, 96, 1, false, 80},
        {&y, 118, 31, 89, 96, 1, false, 80},
        {&b, 220, 10, 100, 120, 0, false, 120},
    };
};

std::vector<std::string> paths(const std::vector<const DiskNode*>& nodes) {
    std::vector<std::string> out;
    for (const DiskNode* node : nodes)
        out.push_back(node->path);
    return out;
}

using Paths = std::vector<std::string>;

} // namespace

TEST(TreemapSelect, MarqueeSelectsTheInnermostTilesInTileOrder) {
    const Scene scene;
    struct Case {
        MapRect marquee;
        Paths selected;
    };
    const Case cases[] = {
        {{20, 12, 50, 10}, {"/m/a"}},                     // header band only
        {{20, 12, 50, 40}, {"/m/a/x"}},                   // band and one file inside
        {{20, 12, 150, 40}, {"/m/a/x", "/m/a/y"}},        // both files, not the folder
        {{150, 50, 100, 10}, {"/m/a/y", "/m/b"}},         // across the top level
        {{0, 0, 400, 200}, {"/m/a/x", "/m/a/y", "/m/b"}}, // everything
        {{113, 40, 5, 50}, {"/m/a"}}, // in the gap, touching x and y: no overlap with them
        {{330, 0, 20, 20}, {}},       // nothing there
        {{20, 12, 3, 40}, {}},        // under 4 points wide
        {{20, 12, 40, 3}, {}},        // under 4 points high
        {{20, 40, 4, 4}, {"/m/a/x"}}, // 4 x 4 is enough
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths(TreemapSelect::hits(scene.tiles, c.marquee)), c.selected)
            << c.marquee.x << "," << c.marquee.y << " " << c.marquee.width << "x"
            << c.marquee.height;
}

TEST(TreemapSelect, TheRemainderEntryIsNeverHitAndHidesNoFolder) {
    // /m/a holds x and the scanner's "+ 2 more" entry for its smaller children, side by
    // side under the folder's header band (y 10-30); /m has a remainder entry of its own.
    auto remainder = [](const std::string& folderPath) {
        DiskNode rest = file(folderPath + "/" + kRestComponent, 20);
        rest.name = "+ 2 more";
        return rest;
    };
    const DiskNode tree =
        folder("/m", {folder("/m/a", {file("/m/a/x", 50), remainder("/m/a")}), remainder("/m")});
    const DiskNode& a = tree.children[0];
    const std::vector<TreemapRect> tiles{
        {&a, 10, 10, 200, 120, 0, true, 90},
        {&a.children[0], 13, 31, 130, 96, 1, false, 70},
        {&a.children[1], 146, 31, 61, 96, 1, false, 70},
        {&tree.children[1], 220, 10, 100, 120, 0, false, 90},
    };
    struct Case {
        MapRect marquee;
        Paths selected;
    };
    const Case cases[] = {
        {{150, 12, 20, 60}, {"/m/a"}},   // the band and the folder's remainder
        {{150, 50, 20, 20}, {"/m/a"}},   // inside the remainder: the folder holding it
        {{20, 12, 150, 40}, {"/m/a/x"}}, // band, x and the remainder
        {{230, 20, 20, 20}, {}},         // the top-level remainder alone
        {{150, 50, 100, 20}, {"/m/a"}},  // both remainders
        {{0, 0, 400, 200}, {"/m/a/x"}},  // everything
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths(TreemapSelect::hits(tiles, c.marquee)), c.selected)
            << c.marquee.x << "," << c.marquee.y << " " << c.marquee.width << "x"
            << c.marquee.height;
}

TEST(TreemapSelect, AFolderHoldsOnlyPathsBelowItsOwnComponent) {
    const DiskNode b = folder("/a/b", {file("/a/b/c", 1)});
    const DiskNode bc = file("/a/bc", 1);
    const DiskNode& c = b.children[0];
    const std::vector<TreemapRect> both{{&b, 0, 0, 50, 50, 0, true, 2},
                                        {&bc, 60, 0, 50, 50, 0, false, 2}};
    EXPECT_EQ(paths(TreemapSelect::hits(both, {0, 0, 200, 10})), (Paths{"/a/b", "/a/bc"}));

    std::vector<TreemapRect> nested = both;
    nested.insert(nested.begin() + 1, {&c, 2, 20, 40, 20, 1, false, 1});
    EXPECT_EQ(paths(TreemapSelect::hits(nested, {0, 0, 200, 30})), (Paths{"/a/b/c", "/a/bc"}));
}

TEST(TreemapSelect, TopmostTileUnderThePointer) {
    const Scene scene;
    struct Case {
        MapPoint point;
        std::optional<std::size_t> tile;
    };
    const Case cases[] = {
        {{50, 20}, 0},   // header band: the folder
        {{50, 50}, 1},   // inside x, which lies over the folder
        {{13, 31}, 1},   // x's top-left corner is x's
        {{113, 50}, 0},  // x's right edge is not
        {{250, 50}, 3},  //
        {{215, 50}, {}}, // between the top-level tiles
        {{5, 5}, {}},    // the margin
        {{-1, 50}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreemapSelect::topmostAt(scene.tiles, c.point), c.tile)
            << c.point.x << "," << c.point.y;
    EXPECT_EQ(TreemapSelect::topmostAt({}, {1, 1}), std::nullopt);
}

TEST(TreemapSelect, TopmostTileIsTheLastDrawnOfALaidOutTree) {
    // Drawn by depth in a stable order, the tile on top at a point is the last drawn that
    // holds it; the lookup must agree at every point of a real layout.
    std::vector<DiskNode> top;
    for (int f = 0; f < 6; ++f) {
        const std::string fPath = "/r/f" + std::to_string(f);
        std::vector<DiskNode> inner;
        for (int g = 0; g < 4; ++g) {
            const std::string gPath = fPath + "/g" + std::to_string(g);
            inner.push_back(folder(gPath, {folder(gPath + "/h", {file(gPath + "/h/x", 40 + g),
                                                                 file(gPath + "/h/y", 20)}),
                                           file(gPath + "/z", 30)}));
        }
        top.push_back(folder(fPath, std::move(inner)));
        top.push_back(file("/r/file" + std::to_string(f), 50 + f));
    }
    std::stable_sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.size > b.size; });
    const DiskNode tree = folder("/r", std::move(top));
    const auto tiles = TreemapLayout::layout(tree, {0, 0, 1600, 1000});
    ASSERT_GT(std::count_if(tiles.begin(), tiles.end(), [](auto& t) { return t.depth == 3; }), 0);

    std::vector<std::size_t> drawing(tiles.size());
    for (std::size_t i = 0; i < drawing.size(); ++i)
        drawing[i] = i;
    std::stable_sort(drawing.begin(), drawing.end(),
                     [&](std::size_t a, std::size_t b) { return tiles[a].depth < tiles[b].depth; });
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> across(-2, 1602), down(-2, 1002);
    for (int i = 0; i < 5000; ++i) {
        const MapPoint point{across(rng), down(rng)};
        std::optional<std::size_t> onTop;
        for (std::size_t index : drawing)
            if (tiles[index].rect().contains(point)) onTop = index;
        ASSERT_EQ(TreemapSelect::topmostAt(tiles, point), onTop) << point.x << "," << point.y;
    }
}
