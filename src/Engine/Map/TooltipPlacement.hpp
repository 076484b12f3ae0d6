// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Map/MapGeometry.hpp"

// Where the treemap's hover tooltip goes. Pure: any thread.
namespace TooltipPlacement {

inline constexpr double kWidth = 270;         // the tooltip's fixed width
inline constexpr double kAssumedHeight = 118; // for the flip test; the real height plays no part
inline constexpr double kOffsetX = 16;        // right of the pointer
inline constexpr double kOffsetY = 18;        // below the pointer
inline constexpr double kEdge = 8;            // kept from the right and bottom before flipping
inline constexpr double kFlipGap = 12;        // between a flipped tooltip and the pointer
inline constexpr double kMinX = 8;
inline constexpr double kMinY = 8;

// The tooltip's top-left corner for the pointer at `pointer` on a canvas of
// `canvasWidth` x `canvasHeight`, each axis on its own: 16 right (18 down) of the pointer,
// or 282 left (130 up) of it when 270 (118) more would come within 8 points of the right
// (bottom) edge; then never left of 8 or above 8. Only the flip guards the right and
// bottom edges: a flipped tooltip is not pulled back inside them.
MapPoint origin(MapPoint pointer, double canvasWidth, double canvasHeight);

} // namespace TooltipPlacement
