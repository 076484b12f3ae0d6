// SPDX-License-Identifier: MIT
#include "Engine/Store/JsonWriter.hpp"

#include "Engine/Store/JsonChars.hpp"
#include "Engine/System/Utf8.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace JsonWriter {

namespace {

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

template <bool keepBytes> void appendText(std::string& out, std::string_view text) {
    out.push_back('"');
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        // The run up to the next byte that needs attention is copied unchanged. A byte below 0x80
        // that stops the run gets an escape; a higher one starts a UTF-8 sequence.
        const char* runEnd = JsonChars::skipPlain(p, end);
        out.append(p, runEnd);
        p = runEnd;
        if (p == end) break;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            appendEscape(out, c);
            ++p;
            continue;
        }
        char32_t scalar;
        const std::size_t n =
            Utf8::decodeOne(std::string_view(p, static_cast<std::size_t>(end - p)), 0, scalar);
        if (n == 0) {
            if constexpr (keepBytes) {
                static constexpr char hex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(*p);
                const char escape[6] = {'\\', 'u', 'd', 'c', hex[byte >> 4], hex[byte & 15]};
                out.append(escape, 6);
            } else {
                out.append("\xEF\xBF\xBD");
            }
            ++p;
        } else {
            // A well-formed sequence of n bytes is copied as it is, with no escape.
            out.append(p, n);
            p += n;
        }
    }
    out.push_back('"');
}

} // namespace

void appendString(std::string& out, std::string_view text) {
    appendText<false>(out, text);
}

void appendBytes(std::string& out, std::string_view text) {
    appendText<true>(out, text);
}

void appendInt(std::string& out, std::int64_t value) {
    // The longest int64, -9223372036854775808, takes 20 characters, so 24 always holds it, and
    // result.ptr marks where it ends.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void appendDouble(std::string& out, double value) {
    // JSON has no form for NaN or infinity, so these are written as 0 to keep the text readable.
    if (!std::isfinite(value)) value = 0;
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

} // namespace JsonWriter
