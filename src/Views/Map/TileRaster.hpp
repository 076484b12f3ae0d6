// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <cstdint>
#include <vector>

// Rounded rectangles and their layers (a gradient body with a gloss, an outline inside
// the edge, the outline's glow, a wash) rasterised straight into a premultiplied ARGB32
// image, antialiased, in one pass per shape.
//
// Why not QPainter: Qt's raster engine hands every fill of more than about a hundred
// scanlines to its GUI thread pool and waits for it, which made the 500 tiles of a map
// cost tens of milliseconds on a busy machine. Here the interior of a row is one run
// whose colour is linear in x; only the pixels near the edge and the corners are
// computed one by one. When the caller knows what lies under a shape's interior (a
// backdrop), the run is written without reading the image at all.
//
// Any thread; the image is the caller's.
namespace TileRaster {

// A colour, premultiplied, each component 0-1.
struct Premul {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};
// `color` at `opacity` times its own alpha.
Premul premul(const QColor& color, double opacity = 1);

struct Backdrop;

struct Shape {
    QRectF rect; // in the image's pixels
    double radius = 0;
    // The body runs from bodyStart at the top-left corner to bodyEnd at the bottom-right
    // one, over the unit square of the rectangle (equal for a flat fill).
    Premul bodyStart;
    Premul bodyEnd;
    float glossAlpha = 0; // white at this opacity at the top edge, clear from mid-height
    Premul outline;       // inside the edge, outlineWidth wide
    double outlineWidth = 0;
    Premul glow; // the blurred shadow of the outline, inside and out; none when clear
    double glowSigma = 0;
    Premul wash; // over the whole shape, outline included
    QRect hole;  // pixels left as they are (a nested tile's interior); empty: none
    // What the image holds under the shape's interior, when the caller knows it: the
    // interior is then written without reading the image.
    const Backdrop* backdrop = nullptr;
};

// An opaque colour with, over it, the interiors (body, gloss and wash) of the shapes
// that enclose a shape, outermost first. Whatever else was drawn there (a neighbour's
// glow) is covered.
struct Backdrop {
    Premul base;
    std::vector<const Shape*> enclosing;
};

// How far the glow of a shape reaches beyond its edge, in pixels.
double glowReach(double sigma);

// Pixels to draw into: premultiplied ARGB32 rows of `stride` bytes. Taken once from an
// image so that threads drawing separate rows never touch the QImage itself.
struct Target {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    explicit Target(QImage& image);
    std::uint32_t* line(int y) const { return reinterpret_cast<std::uint32_t*>(bits + stride * y); }
};

// Draws `shape` over what `image` holds (source over), clipped to the image. The image
// must be Format_ARGB32_Premultiplied.
void draw(QImage& image, const Shape& shape);
// The same, on the rows from `firstRow` up to `endRow` only; bands drawn apart, in any
// order or at once, give exactly the pixels of one draw.
void draw(const Target& target, const Shape& shape, int firstRow, int endRow);

// Clears what lies outside the rounded corners of `rect` (antialiased), as a clip to that
// shape would have.
void clipToRoundedRect(QImage& image, const QRectF& rect, double radius);

} // namespace TileRaster
