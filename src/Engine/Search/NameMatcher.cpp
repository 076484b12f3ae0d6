// SPDX-License-Identifier: MIT
#include "Engine/Search/NameMatcher.hpp"

#include "Engine/System/Unicode.hpp"
#include "Engine/System/Utf8.hpp"

NameMatcher::NameMatcher(std::string_view text)
    : needle_(Unicode::folded(text)) {
    for (const char c : needle_)
        if (static_cast<unsigned char>(c) >= 0x80) needleIsAscii_ = false;
}

NameMatcher::Verdict NameMatcher::test(std::string_view name) const {
    // NAME_MAX is 255 bytes; anything longer is not a name from a listing.
    char lower[256];
    if (name.size() > sizeof lower) return Verdict::unusable;
    bool ascii = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '\n') return Verdict::unusable;
        if (c >= 0x80) ascii = false;
        lower[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    if (ascii) {
        // An ASCII name folds to ASCII, which never holds a needle that is not.
        if (!needleIsAscii_) return Verdict::miss;
        return std::string_view(lower, name.size()).find(needle_) != std::string_view::npos
                   ? Verdict::match
                   : Verdict::miss;
    }
    if (!Utf8::isValid(name)) return Verdict::unusable;
    if (needle_.empty()) return Verdict::match;
    return Unicode::folded(name).find(needle_) != std::string::npos ? Verdict::match
                                                                    : Verdict::miss;
}
