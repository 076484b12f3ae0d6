// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The colours every view draws with. Qt-free so that records (FileKind) can name
// their colour; the QML theme reads the same values.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double alpha = 1.0;

    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

namespace Theme {

inline constexpr Rgba bg{18, 19, 24};
inline constexpr Rgba bg2{24, 26, 34};
inline constexpr Rgba bg3{35, 37, 48};
inline constexpr Rgba ink{255, 255, 255};
inline constexpr Rgba secondary{229, 231, 235};
inline constexpr Rgba muted{156, 163, 175};
inline constexpr Rgba accent{0, 122, 255};
inline constexpr Rgba accent2{139, 92, 246};
inline constexpr Rgba success{52, 199, 89};
inline constexpr Rgba warning{255, 149, 0};
inline constexpr Rgba error{255, 59, 48};
inline constexpr Rgba cyan{6, 182, 212};
inline constexpr Rgba highlight{255, 149, 0};
inline constexpr Rgba video{59, 130, 246};
inline constexpr Rgba image{245, 158, 11};
inline constexpr Rgba document{139, 92, 246};
inline constexpr Rgba developer{34, 197, 94};
inline constexpr Rgba archive{239, 68, 68};
inline constexpr Rgba other{107, 114, 128};

// Five families of three shades, lightest first: blue, green, amber, violet, pink.
inline constexpr std::array<Rgba, 15> folderPalette{{
    {59, 130, 246},
    {37, 99, 235},
    {29, 78, 216},
    {16, 185, 129},
    {5, 150, 105},
    {4, 120, 87},
    {245, 158, 11},
    {217, 119, 6},
    {180, 83, 9},
    {139, 92, 246},
    {124, 58, 237},
    {109, 40, 217},
    {236, 72, 153},
    {219, 39, 119},
    {190, 24, 93},
}};

// Index into folderPalette: the sum of the name's Unicode scalar values modulo 15, so a
// folder keeps its colour from one scan to the next. Bytes that are not UTF-8 count as
// U+FFFD each.
std::size_t folderPaletteIndex(std::string_view name);
inline Rgba folderColor(std::string_view name) {
    return folderPalette[folderPaletteIndex(name)];
}

} // namespace Theme
