// SPDX-License-Identifier: MIT
#include "JsonWriter.hpp"

#include "Utf8.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace JsonWriter {

namespace {

// 0: copy as is; 1: needs an escape; 2: start of a multi-byte sequence to validate.
constexpr std::array<std::uint8_t, 256> makeClassTable() {
    // Control bytes, the quote and the backslash need an escape; 0x7F stays class 0 and is copied
    // unchanged.
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    for (int c = 0x80; c < 0x100; ++c)
        table[c] = 2;
    return table;
}
// Built at compile time.
constexpr auto kClass = makeClassTable();

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out.append("\\\"");
        return;
    case '\\':
        out.append("\\\\");
        return;
    case '\n':
        out.append("\\n");
        return;
    case '\r':
        out.append("\\r");
        return;
    case '\t':
        out.append("\\t");
        return;
    case '\b':
        out.append("\\b");
        return;
    case '\f':
        out.append("\\f");
        return;
    default: {
        static constexpr char hex[] = "0123456789abcdef";
        const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(escape, 6);
    }
    }
}

} // namespace

// Plain bytes and valid multi-byte sequences build up in a run that is copied with one append.
// Each byte where Utf8::decodeOne returns 0 is replaced by U+FFFD, one replacement per rejected
// byte.
void appendString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::uint8_t cls = kClass[c];
        if (cls == 0) {
            ++i;
            continue;
        }
        if (cls == 2) {
            char32_t scalar;
            const std::size_t n = Utf8::decodeOne(text, i, scalar);
            if (n != 0) {
                i += n;
                continue;
            }
            out.append(text.data() + runStart, i - runStart);
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(text.data() + runStart, i - runStart);
            appendEscape(out, c);
        }
        // Steps over the single escaped or rejected byte; the next run starts after it.
        ++i;
        runStart = i;
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out.push_back('"');
}

void appendInt(std::string& out, std::int64_t value) {
    // 24 characters hold any int64, whose longest form is 20 characters with its sign.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void appendDouble(std::string& out, double value) {
    // JSON has no NaN or infinity, so those values are written as 0. to_chars then gives the
    // shortest text that reads back as the same double.
    if (!std::isfinite(value)) value = 0;
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

} // namespace JsonWriter
