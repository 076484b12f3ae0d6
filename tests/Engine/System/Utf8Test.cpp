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

TEST(Utf8, LowercasingKeepsBytes) {
    EXPECT_EQ(Utf8::lowercased("Tool.APP"), "tool.app");
    EXPECT_EQ(Utf8::lowercased("\xC3\x89T\xE9"), "\xC3\x89t\xE9");
    EXPECT_EQ(Utf8::lowercased("\xE2\x84\xAA"), "k");
}

} // namespace
