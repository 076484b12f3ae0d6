// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/FileKind.hpp"
#include "Engine/Tree/Models.hpp"
#include "Engine/Tree/Theme.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// The geometry and texts of the file-kind breakdown bar under the folder's name. Pure:
// any thread. Slices come as KindBreakdown::slices gives them, largest first.
namespace KindBarLayout {

inline constexpr double kMinSegment = 2;       // points, however small the share
inline constexpr double kSegmentGap = 1;       // points between segments
inline constexpr std::size_t kLegendItems = 6; // the largest kinds only

struct Segment {
    FileKind kind = FileKind::other;
    double x = 0; // from the bar's leading edge
    double width = 0;
    Rgba color;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// One segment per slice, in slice order, max(fraction x `barWidth`, 2) points wide, 1
// point apart from the leading edge. Nothing is scaled to make room for the gaps or the
// minimum: the row runs past `barWidth` by that much and the bar clips it. Empty for no
// slices.
std::vector<Segment> segments(std::span<const KindSlice> slices, double barWidth);

struct LegendItem {
    FileKind kind = FileKind::other;
    std::string name;  // the kind's display name ("Developer" for code)
    std::string share; // shareText of its fraction
    Rgba color;
    friend bool operator==(const LegendItem&, const LegendItem&) = default;
};

// The first six slices (the six largest), in order.
std::vector<LegendItem> legend(std::span<const KindSlice> slices);

// A fraction (0-1) as a whole percent, rounded as printf's "%.0f" rounds: 0.996 reads
// "100%", 0.004 reads "0%".
std::string shareText(double fraction);

} // namespace KindBarLayout
