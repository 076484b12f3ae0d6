// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PulseEngine.hpp"

#include <gtest/gtest.h>

namespace {

using PulseEngine::NetSums;

// This is the column header that netstat prints first. The parser has to skip it, which is why a
// text holding only this header sums to zero.
const std::string kHeader =
    "Name       Mtu   Network       Address            Ipkts Ierrs     Ibytes    Opkts Oerrs     "
    "Obytes  Coll\n";

// The byte columns are found by field count: for 10 fields they are the 6th and 9th (counting from
// one), and for 11 fields, where an address column is added, the 7th and 10th. Rows of any other
// length are skipped. lo0, utun, awdl, llw and starred names are left out, but lo1 counts. Only
// the first row of a repeated interface counts, so en0 300 + en1 5 = 305 and 600 + 6 = 606, and a
// trailing CR is tolerated.
TEST(PulseEngine, NetstatRows) {
    struct Case {
        const char* name;
        std::string text;
        NetSums expected;
    };
    const Case cases[] = {
        {"empty", "", {0, 0}},
        {"header only", kHeader, {0, 0}},
        {"10 fields: 6 and 9", kHeader + "en0 1500 <Link#4> 10 0 111 20 0 222 0\n", {111, 222}},
        {"11 fields: 7 and 10",
         kHeader + "en0 1500 <Link#4> a4:83:e7:1 10 0 111 20 0 222 0\n",
         {111, 222}},
        {"9 fields skipped", kHeader + "en0 1500 <Link#4> 10 0 111 20 0 222\n", {0, 0}},
        {"byte field not a number",
         kHeader + "en0 1500 <Link#4> 10 0 x 20 0 222 0\nen1 1500 <Link#5> 1 0 5 1 0 6 0\n",
         {5, 6}},
        {"skipped names, lo1 counts",
         kHeader + "lo0 16384 <Link#1> 1 0 1000 1 0 1000 0\n"
                   "utun0 1380 <Link#9> 1 0 1000 1 0 1000 0\n"
                   "awdl0 1484 <Link#7> 1 0 1000 1 0 1000 0\n"
                   "llw0 1500 <Link#8> 1 0 1000 1 0 1000 0\n"
                   "en5* 1500 <Link#6> 1 0 1000 1 0 1000 0\n"
                   "lo1 16384 <Link#2> 1 0 7 1 0 8 0\n",
         {7, 8}},
        {"an interface on three rows counts once",
         kHeader + "en0 1500 <Link#4> a4:83:e7:1 10 0 300 20 0 600 0\n"
                   "en0 1500 fe80::1%en0 fe80::1 5 - 100 7 - 200 -\n"
                   "en0 1500 192.168.1 192.168.1.5 8 - 250 9 - 500 -\n"
                   "en1 1500 <Link#5> 1 0 5 1 0 6 0\r\n",
         {305, 606}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PulseEngine::parseNetstat(c.text), c.expected) << c.name;
}

// Each of these lines is rejected: blank lines, lines with only four fields, a non-numeric or NaN
// CPU value, an RSS with a fraction, a pid containing letters, and header lines in either case.
TEST(PulseEngine, PsLinesThatGiveNoProcess) {
    for (const char* line :
         {"", "  \t ", "  412 1.5 0.3 2048", "412 x 0.3 2048 /bin/zsh", "412 1.5 0.3 2.5 /bin/zsh",
          "PID %CPU %MEM RSS COMM", "pid 1 2 3 name", "Pid 1 2 3 name", "4x2 1.5 0.3 2048 /bin/zsh",
          "412 nan 0.3 2048 /bin/zsh"})
        EXPECT_FALSE(PulseEngine::parsePsLine(line)) << line;
}

// RSS is read in KiB and stored in bytes (×1024). The name is the last path component with its
// runs of spaces collapsed, and a trailing slash is ignored, so "/usr/libexec/" gives "libexec". A
// leading "+" on a number is accepted.
TEST(PulseEngine, PsLines) {
    struct Case {
        const char* line;
        PulseProcess expected;
    };
    const Case cases[] = {
        {"  412  12.5  0.3  2048 /bin/zsh", {412, 12.5, 0.3, 2048 * 1024, "zsh"}},
        {"\t7 0.0 0.0 0 kernel_task\t", {7, 0, 0, 0, "kernel_task"}},
        {"88 230.1 4.0 1536 /Applications/Google Chrome.app/Contents/MacOS/Google   Chrome Helper",
         {88, 230.1, 4.0, 1536 * 1024, "Google Chrome Helper"}},
        {"9 1 +2 3 /usr/libexec/", {9, 1, 2, 3 * 1024, "libexec"}},
    };
    for (const Case& c : cases) {
        const auto process = PulseEngine::parsePsLine(c.line);
        ASSERT_TRUE(process) << c.line;
        EXPECT_EQ(*process, c.expected) << c.line;
    }
}

} // namespace
