// SPDX-License-Identifier: MIT
#include "Engine/Map/KindBarLayout.hpp"

#include <gtest/gtest.h>

// Each width is the fraction times the bar width, placed left to right with a one-point gap. Code
// takes 180 from x 0, image starts at 181 with 19.8, and disk starts at 181 + 19.8 + 1 = 201.8.
// The disk's 0.2 is raised to the 2-point minimum and nothing shrinks to make room, so the last
// segment ends at 203.8, past the 200-point bar.
TEST(KindBarLayout, SegmentsKeepTheirMinimumAndRunPastTheBar) {
    EXPECT_TRUE(KindBarLayout::segments({}, 300).empty());
    EXPECT_TRUE(KindBarLayout::legend({}).empty());

    const std::vector<KindSlice> one{{FileKind::video, 500, 1.0}};
    const auto whole = KindBarLayout::segments(one, 300);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], (KindBarLayout::Segment{FileKind::video, 0, 300, Theme::video}));

    const std::vector<KindSlice> three{
        {FileKind::code, 900, 0.9}, {FileKind::image, 99, 0.099}, {FileKind::disk, 1, 0.001}};
    const auto segments = KindBarLayout::segments(three, 200);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_DOUBLE_EQ(segments[0].width, 180);
    EXPECT_DOUBLE_EQ(segments[1].x, 181);
    EXPECT_DOUBLE_EQ(segments[1].width, 19.8);
    EXPECT_DOUBLE_EQ(segments[2].x, 201.8);
    EXPECT_DOUBLE_EQ(segments[2].width, 2); // 0.2 points raised to the minimum
    EXPECT_EQ(segments[2].color, (Rgba{168, 85, 247}));
}

// The bar keeps all eight slices, but the legend stops at six. shareText rounds to whole percents:
// 0.996 goes up to 100%, yet 0.125 gives 12%, so an exact half is not rounded up.
TEST(KindBarLayout, LegendNamesTheSixLargestWithWholePercents) {
    std::vector<KindSlice> slices;
    const double fractions[] = {0.4, 0.3, 0.1, 0.1, 0.05, 0.04, 0.006, 0.004};
    for (std::size_t i = 0; i < 8; ++i)
        slices.push_back({FileKinds::allKinds[i], 1, fractions[i]});
    EXPECT_EQ(KindBarLayout::segments(slices, 400).size(), 8u);
    const auto legend = KindBarLayout::legend(slices);
    ASSERT_EQ(legend.size(), 6u);
    EXPECT_EQ(legend[0], (KindBarLayout::LegendItem{FileKind::folder, "Folder", "40%",
                                                    Theme::folderPalette[0]}));
    EXPECT_EQ(legend[5].name, "Developer");
    EXPECT_EQ(legend[5].share, "4%");

    struct Case {
        double fraction;
        const char* text;
    };
    const Case cases[] = {{1.0, "100%"}, {0.996, "100%"}, {0.004, "0%"},
                          {0.001, "0%"}, {0.125, "12%"},  {0, "0%"}};
    for (const Case& c : cases)
        EXPECT_EQ(KindBarLayout::shareText(c.fraction), c.text) << c.fraction;
}
