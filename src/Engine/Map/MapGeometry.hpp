// SPDX-License-Identifier: MIT
#pragma once

// Points and rectangles of the map, in points, with (0, 0) at the top-left corner and y
// growing downwards.

struct MapPoint {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend constexpr bool operator==(const MapRect&, const MapRect&) = default;

    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    // Half-open: the left and top edges belong to the rectangle, the right and bottom ones
    // to its neighbours.
    constexpr bool contains(MapPoint p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // True when the two share an area; touching edges do not count.
    constexpr bool intersects(const MapRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};
