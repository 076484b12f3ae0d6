// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reading the text that df prints, and df's rule for a file system's figures. Pure; the
// views point into the text given.
namespace DfOutput {

// A file system's figures in bytes as df shows them. The blocks reserved for the
// superuser count neither as used nor as available, so the percentage is of what a user
// can fill: used / (used + available).
struct Figures {
    std::int64_t total = 0;     // all blocks
    std::int64_t used = 0;      // all blocks less the free ones
    std::int64_t available = 0; // the free blocks a user may take
    double usedPercent = 0;     // 0-100, unrounded (df rounds it up); 0 when nothing is used
                                // or available
};

// The figures of statvfs counts (f_blocks, f_bfree, f_bavail in units of f_frsize). More
// free blocks than blocks give used 0. Nothing when the total is below 1 byte or a figure
// does not fit in 64 bits.
std::optional<Figures> figures(std::uint64_t blocks, std::uint64_t freeBlocks,
                               std::uint64_t availableBlocks, std::uint64_t blockBytes);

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
