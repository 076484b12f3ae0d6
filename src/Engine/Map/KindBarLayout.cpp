// SPDX-License-Identifier: MIT
#include "Engine/Map/KindBarLayout.hpp"

#include "Engine/Tree/Format.hpp"

#include <algorithm>

namespace KindBarLayout {

std::vector<Segment> segments(std::span<const KindSlice> slices, double barWidth) {
    std::vector<Segment> out;
    out.reserve(slices.size());
    // Each segment starts one gap after the previous one ends. Fractions 0.5 and 0.001 on a
    // 100-point bar give x 0 width 50, then x 51 width 2, because 0.1 is raised to the minimum.
    double x = 0;
    for (const KindSlice& slice : slices) {
        const double share = slice.fraction * barWidth;
        // The comparison is false for NaN, so a slice with no number also gets the minimum width.
        const double width = share > kMinSegment ? share : kMinSegment; // also for no number
        out.push_back({slice.kind, x, width, FileKinds::color(slice.kind)});
        x += width + kSegmentGap;
    }
    return out;
}

std::vector<LegendItem> legend(std::span<const KindSlice> slices) {
    std::vector<LegendItem> out;
    // Fewer than six slices give that many items.
    const std::size_t count = std::min(slices.size(), kLegendItems);
    for (std::size_t i = 0; i < count; ++i) {
        const KindSlice& slice = slices[i];
        out.push_back({slice.kind, std::string(FileKinds::displayName(slice.kind)),
                       shareText(slice.fraction), FileKinds::color(slice.kind)});
    }
    return out;
}

std::string shareText(double fraction) {
    // Whole-percent text: 0.25 gives 25 and then "25%".
    return Format::fixed(fraction * 100, 0) + "%";
}

} // namespace KindBarLayout
