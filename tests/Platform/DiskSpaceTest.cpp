// SPDX-License-Identifier: MIT
#include "Platform/DiskSpace.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

void expectUsage(const DiskUsage& actual, const DiskUsage& expected, const std::string& label) {
    EXPECT_EQ(actual.total, expected.total) << label;
    EXPECT_EQ(actual.used, expected.used) << label;
    EXPECT_EQ(actual.free, expected.free) << label;
    EXPECT_DOUBLE_EQ(actual.usedPercent, expected.usedPercent) << label;
    EXPECT_EQ(actual.purgeable, expected.purgeable) << label;
}

TEST(DiskSpace, ParseReadsTheLastDataLine) {
    const std::string header = "Filesystem     1K-blocks  Used Available Use% Mounted on\n";
    struct Case {
        std::string text;
        DiskUsage expected;
    };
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

TEST(DiskSpace, UsageFromTheFileSystemFigures) {
    struct Case {
        std::uint64_t blocks, available, blockBytes;
        std::optional<DiskUsage> expected;
    };
    const Case cases[] = {
        {1000, 300, 1000, DiskUsage{1000000, 700000, 300000, 70.0, 0}},
        {1000, 1500, 1000, DiskUsage{1000000, 0, 1500000, 0.0, 0}}, // more free than total
        {4, 1, 4096, DiskUsage{16384, 12288, 4096, 75.0, 0}},
        {0, 0, 4096, std::nullopt},
        {1ULL << 62, 0, 4096, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto usage = DiskSpace::usageOf(c.blocks, c.available, c.blockBytes);
        ASSERT_EQ(usage.has_value(), c.expected.has_value()) << c.blocks;
        if (usage) expectUsage(*usage, *c.expected, std::to_string(c.blocks));
    }
}

TEST(DiskSpace, TheBootVolumeHasFigures) {
    const auto figures = DiskSpace::volumeUsage();
    ASSERT_TRUE(figures);
    EXPECT_GT(figures->total, 0);
    EXPECT_EQ(figures->used + figures->free, figures->total);
    EXPECT_EQ(DiskSpace::usage().total, figures->total);
}

} // namespace
