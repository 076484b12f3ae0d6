// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSize>

// Soft shadows and glows drawn with QPainter, where no graphics effect is at hand (the
// software scene graph has none): a shape filled in a colour, then blurred.
namespace SoftShadow {

// How far a shadow of `radius` reaches beyond its shape, in the same units.
qreal reach(qreal radius);

// An image of `size` pixels holding `shape` (in pixels) filled with `color` and blurred
// like a shadow of `radius` pixels (a Gaussian of deviation radius / 2, from three box
// blurs). Premultiplied ARGB; transparent where the shape does not reach.
QImage render(const QPainterPath& shape, QSize size, const QColor& color, qreal radius);

// Blurs `alpha` (Format_Alpha8) in place like a shadow of `radius` pixels; what lies
// outside the image counts as transparent, so leave reach(radius) of room around.
void blurAlpha(QImage& alpha, qreal radius);

} // namespace SoftShadow
