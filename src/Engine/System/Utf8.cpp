// SPDX-License-Identifier: MIT
#include "Engine/System/Utf8.hpp"

namespace Utf8 {

// Decodes the scalar at `i`, which must be below s.size(), and returns its byte length, or 0 when
// the bytes there are ill-formed. Starting at C2 rules out overlong two-byte forms. The narrowed
// second-byte ranges rule out overlong three- and four-byte forms (E0, F0), surrogates (ED) and
// values past U+10FFFF (F4). Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& scalar) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        scalar = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t value = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is ill-formed.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    scalar = value;
    return len;
}

// True when every sequence decodes under decodeOne's rules; the empty string is valid.
bool isValid(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // Fast path over ASCII, eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            __builtin_memcpy(&word, s.data() + i, 8);
            // A byte with its high bit set stops the fast path at that word, and the byte-wise
            // checks below take over.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= s.size()) break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t scalar;
        const std::size_t n = decodeOne(s, i, scalar);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Writes the shortest encoding of `c`, which must be a valid scalar. Example: U+20AC gives E2,
// then 0x80 | 0x02 = 82, then 0x80 | 0x2C = AC.
void appendScalar(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Gives the length of the longest start of a valid sequence at `i`, so that a broken sequence
// becomes one U+FFFD rather than one per byte. For E2 82 41 it returns 2, and the "A" is then
// kept. A stray continuation byte returns 1. The result is always at least 1, which keeps the
// caller's loop moving.
std::size_t maximalSubpart(std::string_view s, std::size_t i) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1; // no sequence starts with this byte
    }
    std::size_t n = 1;
    while (n < len && i + n < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i + n]);
        if (b < (n == 1 ? lo : 0x80) || b > (n == 1 ? hi : 0xBF)) break;
        ++n;
    }
    return n;
}

std::string sanitized(std::string_view s) {
    // Well-formed input is copied unchanged, so the slower scan below runs only on broken text.
    if (isValid(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t scalar = 0;
        const std::size_t n = decodeOne(s, i, scalar);
        if (n == 0) {
            appendScalar(out, 0xFFFD);
            i += maximalSubpart(s, i);
        } else {
            // Well-formed sequences are copied byte for byte, not re-encoded.
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

// Lowercases ASCII letters and two non-ASCII characters, and copies every other byte unchanged, so
// valid UTF-8 stays valid. The output can grow: the two bytes of U+0130 become three.
std::string lowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c + ('a' - 'A')));
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x84 &&
                   static_cast<unsigned char>(text[i + 2]) == 0xAA) {
            // The three bytes E2 84 AA are the Kelvin sign, and a single "k" replaces them.
            out.push_back('k'); // U+212A KELVIN SIGN
            i += 2;
        } else if (c == 0xC4 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0xB0) {
            out.append("i\xCC\x87"); // U+0130 -> i + U+0307
            i += 1;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace Utf8
