// SPDX-License-Identifier: MIT
#include "Engine/System/DfOutput.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace DfOutput {

namespace {

// Bytes of the line break starting at text[i], 0 when there is none.
std::size_t breakLength(std::string_view text, std::size_t i) {
    // A read past the end gives 0, so the two- and three-byte checks need no bounds tests.
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    // A break is LF, VT, FF, CR, CRLF, or the UTF-8 form of NEL, LINE SEPARATOR or PARAGRAPH
    // SEPARATOR. "\r\n" counts as one break of 2 bytes.
    switch (byte(i)) {
    case '\n':
    case '\v':
    case '\f':
        return 1;
    case '\r':
        return byte(i + 1) == '\n' ? 2 : 1;
    case 0xC2:
        return byte(i + 1) == 0x85 ? 2 : 0; // NEL
    case 0xE2:
        return byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9) ? 3 : 0;
    default:
        return 0;
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// from_chars takes no leading "+".
std::string_view withoutPlus(std::string_view piece) {
    // A '+' followed by '-' is kept, so "+-5" fails to parse. A lone "+" is kept too and fails.
    if (!piece.empty() && piece.front() == '+' && piece.size() > 1 && piece[1] != '-')
        piece.remove_prefix(1);
    return piece;
}

} // namespace

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = breakLength(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        // Empty lines are not returned: "a\r\n\r\nb" gives "a" and "b".
        if (i > start) result.push_back(text.substr(start, i - start));
        i += n;
        start = i;
    }
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
}

std::vector<std::string_view> pieces(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        // Splits on runs of ASCII white space. Blanks at either end give no empty pieces.
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start) result.push_back(line.substr(start, i - start));
    }
    return result;
}

// Tests, ignoring case, whether the line starts with "filesystem", so "Filesystem 1K-blocks" is a
// header.
bool isHeader(std::string_view line) {
    constexpr std::string_view header = "filesystem";
    if (line.size() < header.size()) return false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != header[i]) return false;
    }
    return true;
}

std::optional<std::int64_t> wholeNumber(std::string_view piece) {
    piece = withoutPlus(piece);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The number must fill the whole piece, so "12K" or an out-of-range value gives nothing.
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> kilobytes(std::string_view piece) {
    const auto blocks = wholeNumber(piece);
    // Blocks are 1024 bytes. A count whose byte total would leave the int64 range, of either sign,
    // is rejected.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1024;
    if (!blocks || *blocks > limit || *blocks < -limit) return std::nullopt;
    return *blocks * 1024;
}

std::optional<Figures> figures(std::uint64_t blocks, std::uint64_t freeBlocks,
                               std::uint64_t availableBlocks, std::uint64_t blockBytes) {
    const auto bytes = [&](std::uint64_t count) -> std::optional<std::int64_t> {
        constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // Each product is checked before the multiply. A zero block size gives zero bytes, which
        // the total check below rejects.
        if (blockBytes != 0 && count > limit / blockBytes) return std::nullopt;
        return static_cast<std::int64_t>(count * blockBytes);
    };
    const auto total = bytes(blocks);
    // Used is total less free, and never goes below 0.
    const auto used = bytes(blocks > freeBlocks ? blocks - freeBlocks : 0);
    const auto available = bytes(availableBlocks);
    if (!total || !used || !available || *total < 1) return std::nullopt;
    Figures result{*total, *used, *available, 0};
    const double base = static_cast<double>(*used) + static_cast<double>(*available);
    // The percentage is taken of used plus available, not of total, so reserved blocks are left
    // out: 60 used and 40 available give 60 whatever the total.
    if (base > 0) result.usedPercent = static_cast<double>(*used) / base * 100;
    return result;
}

double percent(std::string_view piece) {
    std::string digits;
    for (char c : piece)
        if (c != '%') digits += c;
    const std::string_view text = withoutPlus(digits);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that does not parse, parses only in part, or gives a non-finite value such as "inf"
    // yields 0.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        !std::isfinite(value))
        return 0;
    return value;
}

} // namespace DfOutput
