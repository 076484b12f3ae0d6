// SPDX-License-Identifier: MIT
#include "Engine/System/Utf8.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, ValidityAndReplacement) {
    EXPECT_TRUE(Utf8::isValid("plain ascii text that is long enough"));
    EXPECT_TRUE(Utf8::isValid("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_FALSE(Utf8::isValid("\xC0\xAF"));         // overlong
    EXPECT_FALSE(Utf8::isValid("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(Utf8::isValid("\xF4\x90\x80\x80")); // past U+10FFFF
    EXPECT_FALSE(Utf8::isValid("abc\xE2\x82"));      // truncated
    EXPECT_EQ(Utf8::sanitized("a\xFF"
                              "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf8::sanitized("ok"), "ok");
}

TEST(Utf8, OneReplacementPerMaximalSubpart) {
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"a\xE2\x82"
         "b",
         "a" + r + "b"},                              // truncated three-byte sequence
        {"\xF0\x9F\x98", r},                          // truncated four-byte sequence at the end
        {"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"}, // a broken one before a good one
        {"\xC0\xAF", r + r},                          // C0 starts nothing
        {"\xED\xA0\x80", r + r + r},                  // a surrogate: ED takes no A0
        {"\xF4\x90\x80\x80", r + r + r + r},          // past U+10FFFF
        {"\x80\x80", r + r},                          // lone continuation bytes
        {"\xF1\x80\x80"
         "\xFF",
         r + r}, // three of four, then a bad byte
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(Utf8::sanitized(bytes), expected) << bytes.size();
}

TEST(Utf8, LowercasingKeepsBytes) {
    EXPECT_EQ(Utf8::lowercased("Tool.APP"), "tool.app");
    EXPECT_EQ(Utf8::lowercased("\xC3\x89T\xE9"), "\xC3\x89t\xE9");
    EXPECT_EQ(Utf8::lowercased("\xE2\x84\xAA"), "k");
}

} // namespace
