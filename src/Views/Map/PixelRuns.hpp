// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Runs of premultiplied ARGB32 pixels whose colour changes linearly along a row: the
// inner loops of the tile rasteriser. Colours are premultiplied, each component 0-1.
// Any thread.
namespace PixelRuns {

struct Vec {
    float r, g, b, a;
};
inline Vec operator+(Vec x, Vec y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline Vec operator-(Vec x, Vec y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
inline Vec operator*(Vec x, float f) {
    return {x.r * f, x.g * f, x.b * f, x.a * f};
}
inline Vec over(Vec top, Vec under) {
    return top + under * (1 - top.a);
}
inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A colour along one row, linear in the pixel centre's x.
struct Linear {
    Vec base;
    Vec perX;
    Vec at(float x) const { return base + perX * x; }
    // The line through f(x) and f(x + 1).
    template <typename F> static Linear through(float x, F&& f) {
        const Vec first = f(x);
        const Vec slope = f(x + 1) - first;
        return {first - slope * x, slope};
    }
};

// A colour packed into a pixel, each component rounded and clamped to 0-255.
std::uint32_t pack(Vec c);
// `s` laid over the pixel `d`.
std::uint32_t blendOver(Vec s, std::uint32_t d);

// Lays `colour` (linear along the run) over `count` pixels from `line`, which start at
// pixel centre `x`.
void blendRun(std::uint32_t* line, int count, float x, const Linear& colour);

// Writes `count` pixels from `line` with a colour linear along them, `colour.at(x)` at
// the first and one `perX` more at each next, without reading them.
void fillLinear(std::uint32_t* line, int count, float x, const Linear& colour);

// Writes `count` pixels from `line` (pixel centres from `x`) with `colour` laid over the
// opaque `base` and the colours `under` (outermost first), without reading them.
void fillRun(std::uint32_t* line, int count, float x, const Linear& colour, Vec base,
             const std::vector<Linear>& under);

} // namespace PixelRuns
