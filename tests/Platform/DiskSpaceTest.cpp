// SPDX-License-Identifier: MIT
#include "Platform/DiskSpace.hpp"

#include "Engine/System/Shell.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Compares every field and labels any failure with its case. usedPercent is compared as a double,
// within a few units in the last place.
void expectUsage(const DiskUsage& actual, const DiskUsage& expected, const std::string& label) {
    EXPECT_EQ(actual.total, expected.total) << label;
    EXPECT_EQ(actual.used, expected.used) << label;
    EXPECT_EQ(actual.free, expected.free) << label;
    EXPECT_DOUBLE_EQ(actual.usedPercent, expected.usedPercent) << label;
    EXPECT_EQ(actual.purgeable, expected.purgeable) << label;
}

// parse reads df output in 1K blocks and multiplies by 1024. The last data line wins: "/dev/b 8 4
// 4 50%" gives 8192, 4096, 4096 and 50. CRLF, U+2028 and NEL all end lines. Any malformed line
// gives an all-zero usage.
TEST(DiskSpace, ParseReadsTheLastDataLine) {
    const std::string header = "Filesystem     1K-blocks  Used Available Use% Mounted on\n";
    struct Case {
        std::string text;
        DiskUsage expected;
    };
    // "n/a%" reads as 0 percent, while "+10" and "7.5%" are accepted. The last case overflows only
    // after the ×1024: 9007199254740993 × 1024 is past the signed 64-bit range.
    const Case cases[] = {
        {"Filesystem 1024-blocks Used Available Capacity iused ifree %iused Mounted on\n"
         "/dev/disk1s1 1000 400 500 45% 10 20 1% /\n",
         {1024000, 409600, 512000, 45.0, 0}},
        {header + "/dev/vda       264212084 17081480  83255708  18% /\n",
         {264212084LL * 1024, 17081480LL * 1024, 83255708LL * 1024, 18.0, 0}},
        {header + "/dev/a 1 1 1 1% /a\r\n/dev/b 8 4 4 50% /\r\n", {8192, 4096, 4096, 50.0, 0}},
        {header + "/dev/a 1 1 1 1% /a\xe2\x80\xa8/dev/b 2 2 0 100% /\xc2\x85",
         {2048, 2048, 0, 100.0, 0}},
        {"/dev/x 10 5 5 n/a% /", {10240, 5120, 5120, 0, 0}},
        {"/dev/x +10 5 5 7.5% /\n\n\n", {10240, 5120, 5120, 7.5, 0}},
        {header, {}},
        {"", {}},
        {header + "/dev/x 10 5 5\n", {}},
        {header + "my disk 10 5 5 50% /\n", {}},
        {header + "/dev/x 10 5.0 5 50% /\n", {}},
        {header + "/dev/x 99999999999999999999 5 5 50% /\n", {}},
        {header + "/dev/x 9007199254740993 5 5 50% /\n", {}}, // bytes beyond 64 bits
    };
    for (const Case& c : cases)
        expectUsage(DiskSpace::parse(c.text), c.expected, c.text);
}

// usageOf gives total = blocks × blockBytes, used = blocks − freeBlocks (floored at 0) and free =
// available. The percentage is used / (used + available). For example, 1000, 350 and 300 give 650
// / 950 = 68.4 %. With no used and no available blocks the percentage is 0 rather than a division
// by zero. Zero blocks give nullopt, and so does 2^62 × 4096 bytes, which overflows.
TEST(DiskSpace, UsageFromTheFileSystemFigures) {
    struct Case {
        std::uint64_t blocks, freeBlocks, available, blockBytes;
        std::optional<DiskUsage> expected;
    };
    const Case cases[] = {
        {1000, 300, 300, 1000, DiskUsage{1000000, 700000, 300000, 70.0, 0}},
        // 50 blocks reserved for the superuser: neither used nor free, as df counts them.
        {1000, 350, 300, 1000, DiskUsage{1000000, 650000, 300000, 650.0 / 950 * 100, 0}},
        {1000, 1500, 1500, 1000, DiskUsage{1000000, 0, 1500000, 0.0, 0}}, // more free than all
        {1000, 1000, 0, 1000, DiskUsage{1000000, 0, 0, 0.0, 0}}, // all reserved, none in use
        {1000, 0, 0, 1000, DiskUsage{1000000, 1000000, 0, 100.0, 0}},
        {4, 1, 1, 4096, DiskUsage{16384, 12288, 4096, 75.0, 0}},
        {0, 0, 0, 4096, std::nullopt},
        {1ULL << 62, 0, 0, 4096, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto usage = DiskSpace::usageOf(c.blocks, c.freeBlocks, c.available, c.blockBytes);
        ASSERT_EQ(usage.has_value(), c.expected.has_value()) << c.blocks;
        if (usage) expectUsage(*usage, *c.expected, std::to_string(c.freeBlocks));
    }
}

// An ext4 volume as statvfs gives it, 5 % reserved: 46 % used as df shows it, not the 48 %
// that counting the reserve as used would give.
TEST(DiskSpace, VolumeUsageReadsTheBootVolumeLikeDf) {
    std::string asked;
    // The injected reader stands in for statvfs and records which path was asked for. Traced
    // through: total 1,000,000 × 4096 = 4,096,000,000; used 430,000 × 4096; free 520,000 × 4096.
    // The percentage is 430 / 950 = 45.26 %, which rounds up to df's 46.
    const DiskSpace::ReadFigures read = [&](const char* path, struct statvfs* figures) {
        asked = path;
        *figures = {};
        figures->f_bsize = 4096;
        figures->f_frsize = 4096;
        figures->f_blocks = 1000000;
        figures->f_bfree = 570000;  // 430,000 blocks in use
        figures->f_bavail = 520000; // 50,000 of the free blocks reserved
        return 0;
    };
    const auto usage = DiskSpace::volumeUsage(read);
    ASSERT_TRUE(usage);
    EXPECT_EQ(asked, "/");
    expectUsage(*usage, DiskUsage{4096000000, 1761280000, 2129920000, 430.0 / 950 * 100, 0},
                "ext4");
    EXPECT_EQ(static_cast<int>(std::ceil(usage->usedPercent)), 46); // df's "Use%" column

    // When the reader fails, volumeUsage returns nullopt.
    const DiskSpace::ReadFigures fails = [](const char*, struct statvfs*) { return -1; };
    EXPECT_FALSE(DiskSpace::volumeUsage(fails));
}

// Reads the real root volume. usage() must report the same total as volumeUsage().
TEST(DiskSpace, TheBootVolumeHasFigures) {
    const auto figures = DiskSpace::volumeUsage();
    ASSERT_TRUE(figures);
    EXPECT_GT(figures->total, 0);
    EXPECT_LE(figures->used + figures->free, figures->total);
    EXPECT_EQ(DiskSpace::usage().total, figures->total);
}

// Against df itself: its "Use%" is ours rounded up, give or take what changed on the disk
// between the two readings.
TEST(DiskSpace, TheBootVolumeAgreesWithDf) {
    const auto ours = DiskSpace::volumeUsage();
    ASSERT_TRUE(ours);
    // Runs df on "/" with a 10-second limit. Used bytes may drift by up to 1 % of the total
    // between the two readings.
    const DiskUsage df = DiskSpace::parse(Shell::run("/bin/df", {"-k", "/"}, 10));
    ASSERT_GT(df.total, 0);
    EXPECT_EQ(df.total, ours->total);
    EXPECT_NEAR(df.usedPercent, std::ceil(ours->usedPercent), 1.0);
    EXPECT_NEAR(static_cast<double>(df.used), static_cast<double>(ours->used),
                static_cast<double>(ours->total) / 100);
}

} // namespace
