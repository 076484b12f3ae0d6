// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PulseCards.hpp"

#include <gtest/gtest.h>

namespace {

using PulseCards::Point;

// The headline adds user and system and clamps the sum into 0 to 100, while the two share lines
// print each value as given. For example, 70 + 40 = 110 shows "100.0%" and load() keeps 100, and
// -5 + 2 = -3 shows "0.0%" and keeps 0, yet "User -5.0%" stays negative. In the third case 12.34 +
// 11.06 = 23.40 gives "23.4%", and each share rounds on its own to 12.3 and 11.1.
TEST(PulseCards, CpuHeadlineIsClampedAndTheSharesAreNot) {
    struct Case {
        double user, sys;
        const char *load, *userText, *sysText;
        double kept;
    };
    const Case cases[] = {
        {70, 40, "100.0%", "User 70.0%", "Sys 40.0%", 100},
        {0, 0, "0.0%", "User 0.0%", "Sys 0.0%", 0},
        {12.34, 11.06, "23.4%", "User 12.3%", "Sys 11.1%", 23.4},
        {-5, 2, "0.0%", "User -5.0%", "Sys 2.0%", 0},
    };
    for (const Case& c : cases) {
        PulseSnapshot s;
        s.cpuUser = c.user;
        s.cpuSys = c.sys;
        const auto cpu = PulseCards::cpu(s);
        EXPECT_EQ(cpu.load, c.load);
        EXPECT_EQ(cpu.user, c.userText);
        EXPECT_EQ(cpu.sys, c.sysText);
        EXPECT_NEAR(PulseCards::load(s), c.kept, 1e-9);
    }
}

TEST(PulseCards, Memory) {
    struct Case {
        std::uint64_t total, free;
        const char *headline, *caption;
        double fraction;
    };
    const Case cases[] = {
        {16ull << 30, 6ull << 30, "10.0 GB", "of 16.0 GB (62%)", 0.625},
        {0, 0, "0 B", "of 0 B (0%)", 0},
        {8ull << 30, 0, "8.0 GB", "of 8.0 GB (100%)", 1},
        {1024, 4096, "0 B", "of 1.0 KB (0%)", 0},
    };
    for (const Case& c : cases) {
        PulseSnapshot s;
        s.memTotal = c.total;
        s.memFree = c.free;
        const auto card = PulseCards::memory(s);
        EXPECT_EQ(card.headline, c.headline);
        EXPECT_EQ(card.caption, c.caption);
        EXPECT_DOUBLE_EQ(card.fraction, c.fraction);
    }
}

// The tint is picked from the unrounded percent: 89.99 prints as "90%" but is still a warning, and
// 74.9 prints "75%" but is still a success. The fraction is the percent over 100, capped at 1, so
// 103 gives 1. The caption comes from the second and third values of the disk record (600 used,
// 400 free) and does not change with the percent.
TEST(PulseCards, DiskTintsFromSeventyFiveAndNinety) {
    struct Case {
        double percent;
        const char* headline;
        Rgba tint;
        double fraction;
    };
    const Case cases[] = {
        {74.9, "75%", Theme::success, 0.749},   {75, "75%", Theme::warning, 0.75},
        {89.99, "90%", Theme::warning, 0.8999}, {90, "90%", Theme::error, 0.9},
        {103, "103%", Theme::error, 1},         {0, "0%", Theme::success, 0},
    };
    for (const Case& c : cases) {
        const auto card = PulseCards::disk({1000, 600, 400, c.percent, 0});
        EXPECT_EQ(card.headline, c.headline) << c.percent;
        EXPECT_EQ(card.tint, c.tint) << c.percent;
        EXPECT_DOUBLE_EQ(card.fraction, c.fraction) << c.percent;
        EXPECT_EQ(card.caption, "600 B used · 400 B free");
    }
}

// With no battery, the headline and caption describe mains power whatever the percent and the
// charging flag say. With a battery, the headline is the percent, and the caption is the source
// with " · charging" added only while charging.
TEST(PulseCards, BatteryLines) {
    struct Case {
        bool present;
        std::int64_t percent;
        bool charging;
        const char *source, *headline, *caption;
    };
    const Case cases[] = {
        {false, 50, true, "Battery", "AC Power", "Connected to Power Adapter"},
        {true, 87, false, "Battery", "87%", "Battery"},
        {true, 60, true, "Power Adapter", "60%", "Power Adapter · charging"},
        {true, 100, false, "Power Adapter", "100%", "Power Adapter"},
    };
    for (const Case& c : cases) {
        PulseSnapshot s;
        s.batteryPresent = c.present;
        s.batteryPercent = c.percent;
        s.batteryCharging = c.charging;
        s.batterySource = c.source;
        const auto lines = PulseCards::battery(s);
        EXPECT_EQ(lines.headline, c.headline);
        EXPECT_EQ(lines.caption, c.caption);
    }
}

// A negative upload rate (-3) prints as "0 B/s". A process's CPU is not clamped (250 gives
// "250.0%"), and its RSS in bytes is scaled by 1024, so 1572864 B = 1.5 × 1024² reads "1.5 MB".
// The count is the size of the process list, so an empty snapshot gives "0 active".
TEST(PulseCards, HeaderNetworkAndProcessRows) {
    PulseSnapshot s;
    s.cpuModel = "AMD EPYC";
    s.cores = 8;
    s.netDownBps = 512;
    s.netUpBps = -3;
    s.processes = {{42, 12.345, 1, 1572864, "kworker/R-rcu_gp"}, {7, 250, 0, 0, "a) b"}};
    EXPECT_EQ(PulseCards::subtitle(s), "AMD EPYC · 8 Cores");
    EXPECT_EQ(PulseCards::network(s).down, "512 B/s");
    EXPECT_EQ(PulseCards::network(s).up, "0 B/s");
    const auto rows = PulseCards::processRows(s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cpu, "12.3%");
    EXPECT_EQ(rows[0].memory, "1.5 MB");
    EXPECT_EQ(rows[1].cpu, "250.0%");
    EXPECT_EQ(rows[1].memory, "0 B");
    EXPECT_EQ(PulseCards::processCount(s), "2 active");
    EXPECT_EQ(PulseCards::processCount({}), "0 active");
}

// Points are spread width/(n-1) apart and y = height - value/peak × height, with the peak raised
// to at least 1. So 0.5 at height 48 sits at y 24, and for {0, 30, 15, 0} at 90×60 the x values
// are 0, 30, 60, 90 and 15 lands at y 30. The area runs from bottom-left through the line to
// bottom-right at the full width, even when there is a single point. Because the peak has a floor
// of 1, an all-zero series lies on the bottom edge instead of dividing by zero.
TEST(PulseCards, SparklineScalesToItsPeakOfAtLeastOne) {
    EXPECT_TRUE(PulseCards::sparkline({}, 100, 48).line.empty());
    EXPECT_TRUE(PulseCards::sparkline({}, 100, 48).area.empty());

    const auto one = PulseCards::sparkline({0.5}, 100, 48);
    EXPECT_EQ(one.line, (std::vector<Point>{{0, 24}}));
    EXPECT_EQ(one.area, (std::vector<Point>{{0, 48}, {0, 24}, {100, 48}}));

    const auto halves = PulseCards::sparkline({0.5, 0.5, 0.5}, 100, 48);
    EXPECT_EQ(halves.line, (std::vector<Point>{{0, 24}, {50, 24}, {100, 24}}));

    const auto peak = PulseCards::sparkline({0, 30, 15, 0}, 90, 60);
    EXPECT_EQ(peak.line, (std::vector<Point>{{0, 60}, {30, 0}, {60, 30}, {90, 60}}));
    EXPECT_EQ(peak.area.front(), (Point{0, 60}));
    EXPECT_EQ(peak.area.back(), (Point{90, 60}));

    const auto flat = PulseCards::sparkline(std::vector<double>(60, 0), 590, 48);
    for (const Point& p : flat.line)
        EXPECT_EQ(p.y, 48);
}

} // namespace
