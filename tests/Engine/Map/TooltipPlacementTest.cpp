// SPDX-License-Identifier: MIT
#include "Engine/Map/TooltipPlacement.hpp"

#include <gtest/gtest.h>

TEST(TooltipPlacement, FlipsEachAxisOnItsOwnAndKeepsOffTheTopLeft) {
    struct Case {
        MapPoint pointer;
        double width;
        double height;
        MapPoint origin;
    };
    const Case cases[] = {
        {{100, 100}, 800, 600, {116, 118}}, // room right and below
        {{700, 100}, 800, 600, {418, 118}}, // flipped left only
        {{10, 550}, 800, 600, {26, 420}},   // flipped up only
        {{506, 456}, 800, 600, {522, 474}}, // ends exactly 8 points from both edges
        {{507, 457}, 800, 600, {225, 327}}, // one point more flips both
        {{0, 0}, 800, 600, {16, 18}},
        {{100, 60}, 250, 100, {8, 8}},          // flipped, then held at 8
        {{5000, 5000}, 800, 600, {4718, 4870}}, // nothing pulls a flipped tooltip back in
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooltipPlacement::origin(c.pointer, c.width, c.height), c.origin)
            << c.pointer.x << "," << c.pointer.y << " on " << c.width << "x" << c.height;
}
