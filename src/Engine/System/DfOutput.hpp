// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reading the text that df prints. Pure; the views point into the text given.
namespace DfOutput {

// The non-empty lines, split at every line break: LF, CR, CRLF, VT, FF and the Unicode
// NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR.
std::vector<std::string_view> lines(std::string_view text);

// The pieces of a line between runs of blanks and tabs (any ASCII white space).
std::vector<std::string_view> pieces(std::string_view line);

// True for the header line: its lowercased text begins with "filesystem".
bool isHeader(std::string_view line);

// An optional sign then decimal digits only; nothing for anything else or when the
// value does not fit in 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view piece);

// A count of 1024-byte blocks in bytes; nothing when it is not a whole number or the
// bytes would not fit in 64 bits.
std::optional<std::int64_t> kilobytes(std::string_view piece);

// The capacity column: the piece without its "%" signs read as a finite decimal number
// ("." as the point, whatever the locale); 0 when it cannot be read.
double percent(std::string_view piece);

} // namespace DfOutput
