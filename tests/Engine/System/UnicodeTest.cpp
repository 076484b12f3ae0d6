// SPDX-License-Identifier: MIT
#include "Engine/System/Unicode.hpp"

#include <gtest/gtest.h>

// folded maps case and composition to one form, so each pair here compares equal. Ill-formed bytes
// become U+FFFD.
TEST(Unicode, FoldingComparesCaselessly) {
    EXPECT_EQ(Unicode::folded("Straße"), Unicode::folded("STRASSE"));
    EXPECT_EQ(Unicode::folded("ÉTÉ"), Unicode::folded("e\xCC\x81t\xC3\xA9")); // composed or not
    EXPECT_EQ(Unicode::folded("\xCE\xA3"), Unicode::folded("\xCF\x82"));      // sigma, final sigma
    EXPECT_EQ(Unicode::folded("a\xFF"), "a\xEF\xBF\xBD"); // ill-formed -> U+FFFD
}

TEST(Unicode, LowercaseIsComposedAndLocaleFree) {
    EXPECT_EQ(Unicode::lowercasedNfc("ÄPFEL"), "äpfel");
    EXPECT_EQ(Unicode::lowercasedNfc("A\xCC\x88"), "ä"); // decomposed input
    EXPECT_EQ(Unicode::lowercasedNfc("I"), "i");         // no Turkish dotless i
    EXPECT_EQ(Unicode::lowercasedNfc("Foo.Tool"), "foo.tool");
}

// Counts user-perceived characters, not bytes or code points, so each multi-code-point sequence
// below counts as one.
TEST(Unicode, GraphemeClusters) {
    struct Case {
        const char* text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},                                    // e + combining acute
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},             // flag
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},             // thumbs up + skin tone
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 1}, // man ZWJ woman
    };
    for (const Case& c : cases)
        EXPECT_EQ(Unicode::graphemeCount(c.text), c.count) << c.text;
}

// Takes up to n clusters. A shorter text comes back whole, and zero gives "". A combining mark or
// skin-tone modifier stays with its base.
TEST(Unicode, PrefixNeverSplitsACluster) {
    EXPECT_EQ(Unicode::graphemePrefix("abcdef", 3), "abc");
    EXPECT_EQ(Unicode::graphemePrefix("abc", 10), "abc");
    EXPECT_EQ(Unicode::graphemePrefix("abc", 0), "");
    EXPECT_EQ(Unicode::graphemePrefix("xe\xCC\x81y", 2), "xe\xCC\x81");
    EXPECT_EQ(Unicode::graphemePrefix("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDz", 1),
              "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
}
