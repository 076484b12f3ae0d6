// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Map/MapGeometry.hpp"
#include "Engine/Map/TreemapLayout.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// What a marquee or the pointer picks among the tiles of the last layout. Pure: any
// thread; the tiles are read, never kept.
namespace TreemapSelect {

inline constexpr double kMinMarquee = 4; // width and height that select anything

// The nodes a marquee selects, in tile order: of the tiles whose rectangle shares an area
// with `marquee` (already normalised to a non-negative size), the innermost ones. A tile
// is dropped when another hit tile's path lies below its own ("/a/b" holds "/a/b/c", not
// "/a/bc"), so a nested folder is selected only when the marquee touches none of its
// tiles, for example only its header band. The scanner's remainder entries ("+ N more",
// no item on disk) are never hit, and are left out before that rule: a folder whose
// band and remainder tile alone are touched is selected. Empty when the marquee is under
// 4 points wide or high.
std::vector<const DiskNode*> hits(std::span<const TreemapRect> tiles, MapRect marquee);

// The index in `tiles`, a list as TreemapLayout::layout gives it, of the topmost tile
// under `point`: the one drawn last among those containing it when tiles are drawn by
// depth (a stable sort), which is the deepest, since tiles of one depth never overlap.
// Rectangles are half-open (left and top edges inside). Nothing over a gap, the margin or
// outside the tiles. Linear in the tiles, skipping those nested in a tile it misses.
std::optional<std::size_t> topmostAt(std::span<const TreemapRect> tiles, MapPoint point);

} // namespace TreemapSelect
