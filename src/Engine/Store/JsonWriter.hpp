// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends JSON scalars to a text. Never throws on bad input: bytes that are not UTF-8
// become U+FFFD, so a name the file system allows is always writable.
namespace JsonWriter {

void appendString(std::string& out, std::string_view text);
// A text kept to the byte, for stored names and paths, which need not be UTF-8. Its
// well-formed parts are written exactly as appendString writes them, so a valid name
// reads the same in either form. Each byte of an ill-formed part is written as the
// escape \udcXX, XX being the byte's value (80 to ff): a lone low surrogate, which no
// UTF-8 text can hold, so the escape is never confused with a character. JsonReader
// turns it back into that byte; a reader that does not know the escape shows U+FFFD,
// as for text written with appendString.
void appendBytes(std::string& out, std::string_view text);
void appendInt(std::string& out, std::int64_t value);
// Shortest form that reads back to the same double; non-finite values write 0.
void appendDouble(std::string& out, double value);
inline void appendBool(std::string& out, bool value) {
    out.append(value ? "true" : "false");
}

} // namespace JsonWriter
