// SPDX-License-Identifier: MIT
#include "Engine/Tree/StorageGauge.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Each row pairs a used percentage with the status colour, arc end fraction and whole-number
// centre label expected for it.
struct GaugeCase {
    double percent;
    Rgba color;
    double arcEnd;
    std::int64_t centre;
};

// The rows sit on both sides of the 75 and 90 thresholds. The arc end is expected to be 0.15 plus
// 0.7 times the share, so 75 gives 0.675. Negative, over-100 and NaN inputs are expected to clamp
// to 0.15 or 0.85. The centre label truncates rather than rounds, so 89.99 shows 89.
const GaugeCase kCases[] = {
    {74.99, Theme::success, 0.15 + 0.7 * 0.7499, 74},
    {75, Theme::warning, 0.675, 75},
    {89.99, Theme::warning, 0.15 + 0.7 * 0.8999, 89},
    {90, Theme::error, 0.78, 90},
    {100, Theme::error, 0.85, 100},
    {0, Theme::success, 0.15, 0},
    {-4, Theme::success, 0.15, 0},
    {130, Theme::error, 0.85, 100},
    {std::numeric_limits<double>::quiet_NaN(), Theme::success, 0.15, 0},
};

TEST(StorageGaugeTest, ColourArcAndCentreFollowTheUsedShare) {
    for (const GaugeCase& c : kCases) {
        // Tags any failure inside the loop with the row's percent.
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(StorageGauge::statusColor(c.percent), c.color);
        EXPECT_DOUBLE_EQ(StorageGauge::arcEnd(c.percent), c.arcEnd);
        EXPECT_EQ(StorageGauge::centrePercent(c.percent), c.centre);
    }
}

} // namespace
