// SPDX-License-Identifier: MIT
#include "Engine/Map/TooltipPlacement.hpp"

#include <algorithm>

namespace TooltipPlacement {

namespace {

double place(double pointer, double offset, double extent, double canvas, double least) {
    double at = pointer + offset;
    // Pointer x 900 on a 1000-wide canvas: 916 + 270 = 1186 exceeds 992, so x becomes 900 - 270 -
    // 12 = 618. The floor of 8 is applied afterwards.
    if (at + extent > canvas - kEdge) at = pointer - extent - kFlipGap;
    return std::max(at, least);
}

} // namespace

MapPoint origin(MapPoint pointer, double canvasWidth, double canvasHeight) {
    return {place(pointer.x, kOffsetX, kWidth, canvasWidth, kMinX),
            place(pointer.y, kOffsetY, kAssumedHeight, canvasHeight, kMinY)};
}

} // namespace TooltipPlacement
