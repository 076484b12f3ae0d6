// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends JSON scalars to a text. Never throws on bad input: bytes that are not UTF-8
// become U+FFFD, so a name the file system allows is always writable.
namespace JsonWriter {

void appendString(std::string& out, std::string_view text);
void appendInt(std::string& out, std::int64_t value);
// Shortest form that reads back to the same double; non-finite values write 0.
void appendDouble(std::string& out, double value);
inline void appendBool(std::string& out, bool value) {
    out.append(value ? "true" : "false");
}

} // namespace JsonWriter
