// SPDX-License-Identifier: MIT
#include "Engine/Search/NameMatcher.hpp"

#include <gtest/gtest.h>

namespace {

using Verdict = NameMatcher::Verdict;

// Each case checks whether the text, folded, occurs anywhere in the folded name. Accents still
// count, so "é" misses "e". An empty text matches any readable name. A name holding a line break
// or bytes that are not valid UTF-8 is unusable rather than a miss, even when the text would be
// found in it.
TEST(NameMatcher, ContainsWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* name;
        Verdict verdict;
    };
    const Case cases[] = {
        {"report", "Annual-REPORT.pdf", Verdict::match},
        {"annual report", "annual report.txt", Verdict::match},
        {"report", "repo.txt", Verdict::miss},
        {"STRASSE", "Straße.txt", Verdict::match},      // ß folds to ss
        {"straße", "STRASSE-Plan.txt", Verdict::match}, // ASCII name, folded needle
        {"kelvin",
         "\xE2\x84\xAA"
         "elvin.dat",
         Verdict::match},                                   // KELVIN SIGN in the name
        {"\xE2\x84\xAA", "k.txt", Verdict::match},          // ... and in the text
        {"été", "E\xCC\x81TE\xCC\x81.txt", Verdict::match}, // decomposed name
        {"é", "e.txt", Verdict::miss},
        {"", "anything", Verdict::match},
        {"", "caf\xC3\xA9", Verdict::match},
        {"a", "a\nb", Verdict::unusable},
        {"", "bad\xFF", Verdict::unusable},
        {"bad", "bad\xC3", Verdict::unusable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameMatcher(c.text).test(c.name), c.verdict) << c.text << " in " << c.name;
}

} // namespace
