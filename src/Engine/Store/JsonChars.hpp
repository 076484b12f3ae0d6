// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Scanning of JSON string contents for the reader and the writer.
namespace JsonChars {

// True for the bytes a JSON string holds as they are: printable ASCII other than the
// quote and the backslash.
inline bool isPlain(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// The first byte in [p, end) that is not plain, or end. Paths are long runs of plain
// bytes, so this looks at eight bytes at a time.
inline const char* skipPlain(const char* p, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    // Borrows run towards the more significant bytes, so each test may also flag bytes
    // after the first real hit, never before it: on a little-endian machine the lowest
    // flag is exact.
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t quote = word ^ (ones * '"');
            const std::uint64_t backslash = word ^ (ones * '\\');
            const std::uint64_t flags =
                (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) |
                 ((word - ones * 0x20) & ~word) | word) &
                high;
            if (flags) return p + std::countr_zero(flags) / 8;
            p += 8;
        }
    }
    while (p < end && isPlain(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

} // namespace JsonChars
