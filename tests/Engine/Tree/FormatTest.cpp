// SPDX-License-Identifier: MIT
#include "Engine/Tree/Format.hpp"

#include "support/CommaLocale.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct BytesCase {
    std::int64_t count;
    const char* text;
};

// Negatives show as 0 B, and counts below 1024 show as whole bytes. Larger counts get one decimal
// in the unit that keeps the value at least 1, so 1048575 rounds to 1024.0 KB. PB is the top unit,
// so 2^60 is 1024.0 PB.
const BytesCase kBytes[] = {
    {0, "0 B"},
    {-5, "0 B"},
    {1, "1 B"},
    {512, "512 B"},
    {1023, "1023 B"},
    {1024, "1.0 KB"},
    {1536, "1.5 KB"},
    {1048575, "1024.0 KB"},
    {1048576, "1.0 MB"},
    {52428800, "50.0 MB"},
    {std::int64_t{1} << 40, "1.0 TB"},
    {std::int64_t{1} << 60, "1024.0 PB"},
    {std::numeric_limits<std::int64_t>::max(), "8192.0 PB"},
};

struct RateCase {
    double rate;
    const char* text;
};

// Rates below 1024 round to whole bytes, so 1023.6 gives 1024 B/s, while negatives and 0.4 give 0
// B/s. GB/s is the top unit, so 2^40 gives 1024.0 GB/s.
const RateCase kRates[] = {
    {-3, "0 B/s"},
    {0, "0 B/s"},
    {0.4, "0 B/s"},
    {512, "512 B/s"},
    {1023.4, "1023 B/s"},
    {1023.6, "1024 B/s"},
    {1024, "1.0 KB/s"},
    {1048575, "1024.0 KB/s"},
    {1048576, "1.0 MB/s"},
    {1073741824.0, "1.0 GB/s"},
    {1099511627776.0, "1024.0 GB/s"},
};

void expectTables() {
    for (const auto& c : kBytes)
        EXPECT_EQ(Format::bytes(c.count), c.text) << c.count;
    for (const auto& c : kRates)
        EXPECT_EQ(Format::rate(c.rate), c.text) << c.rate;
}

TEST(Format, BytesAndRateTables) {
    expectTables();
}

// The same tables must hold with a point as the decimal mark under a locale whose decimal mark is
// a comma. The test is skipped when that locale cannot be made.
TEST(Format, DecimalPointUnderACommaLocale) {
    CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale could be made here";
    expectTables();
}

} // namespace
