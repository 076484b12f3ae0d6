// SPDX-License-Identifier: MIT
#include "Engine/Search/NameMatcher.hpp"

#include "Engine/System/Unicode.hpp"
#include "Engine/System/Utf8.hpp"

NameMatcher::NameMatcher(std::string_view text)
    : needle_(Unicode::folded(text)) {
    for (const char c : needle_)
        if (static_cast<unsigned char>(c) >= 0x80) needleIsAscii_ = false;
}

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// `needle` (lowercase ASCII) in `name` (ASCII), letters compared caselessly.
bool containsAscii(std::string_view name, std::string_view needle) {
    if (needle.size() > name.size()) return false;
    const std::size_t last = name.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (asciiLower(name[i]) != needle[0]) continue;
        std::size_t j = 1;
        while (j < needle.size() && asciiLower(name[i + j]) == needle[j])
            ++j;
        if (j == needle.size()) return true;
    }
    return false;
}

} // namespace

NameMatcher::Verdict NameMatcher::test(std::string_view name) const {
    // One branch-free pass the compiler can vectorise: most names are plain ASCII.
    unsigned char high = 0;
    bool lineFeed = false;
    for (const char c : name) {
        high |= static_cast<unsigned char>(c);
        lineFeed |= c == '\n';
    }
    if (lineFeed) return Verdict::unusable;
    if (high < 0x80) {
        // An ASCII name folds to its ASCII lowercase, which never holds a needle that is not.
        if (!needleIsAscii_) return Verdict::miss;
        return needle_.empty() || containsAscii(name, needle_) ? Verdict::match : Verdict::miss;
    }
    if (!Utf8::isValid(name)) return Verdict::unusable;
    if (needle_.empty()) return Verdict::match;
    return Unicode::folded(name).find(needle_) != std::string::npos ? Verdict::match
                                                                    : Verdict::miss;
}
