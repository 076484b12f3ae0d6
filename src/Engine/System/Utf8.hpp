// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// UTF-8 helpers for text that comes from the file system, where names need not be UTF-8.
namespace Utf8 {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool isValid(std::string_view bytes);

// The text with every ill-formed sequence replaced by U+FFFD (one per maximal subpart),
// so it can go into JSON or a UI string. Valid input comes back unchanged.
std::string sanitized(std::string_view bytes);

// Calls f(char32_t) for every scalar; an ill-formed sequence yields U+FFFD.
template <typename F> void forEachScalar(std::string_view bytes, F&& f);

// Length in bytes of the well-formed sequence at bytes[i], or 0 when it is ill-formed;
// `scalar` receives the decoded value.
std::size_t decodeOne(std::string_view bytes, std::size_t i, char32_t& scalar);

// Where decodeOne fails at bytes[i]: the length of the maximal subpart there, the
// longest start of a well-formed sequence (at least 1 byte). Unicode's recommended
// replacement gives one U+FFFD for each.
std::size_t maximalSubpart(std::string_view bytes, std::size_t i);

void appendScalar(std::string& out, char32_t scalar);

// Lowercases the text for comparison with ASCII patterns (extensions, path fragments):
// ASCII letters fold, and so do the two scalars whose lowercase contains ASCII letters
// (U+212A KELVIN SIGN -> "k", U+0130 -> "i" + U+0307). Every other byte is kept, so
// a name that is not UTF-8 lowercases without loss.
std::string lowercased(std::string_view text);

template <typename F> void forEachScalar(std::string_view bytes, F&& f) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t scalar = 0;
        const std::size_t n = decodeOne(bytes, i, scalar);
        if (n == 0) {
            f(char32_t{0xFFFD});
            ++i;
        } else {
            f(scalar);
            i += n;
        }
    }
}

} // namespace Utf8
