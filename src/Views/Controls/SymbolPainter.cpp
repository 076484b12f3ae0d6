// SPDX-License-Identifier: MIT
#include "SymbolPainter.hpp"

#include "SymbolShapes.hpp"

#include <QPainter>
#include <algorithm>

namespace SymbolPainter {

namespace {

// Side of the square grid every shape is drawn on, so the scale is side / 24; for example, a
// 12-pixel rectangle gives 0.5.
constexpr qreal kGrid = 24.0;
constexpr qreal kLineUnits = 1.7; // line width on the grid at regular weight
constexpr qreal kMinLinePixels = 1.1;

qreal boldness(int weight) {
    if (weight >= 700) return 1.3;
    if (weight >= 600) return 1.15;
    if (weight >= 500) return 1.07;
    return 1.0;
}

} // namespace

bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
           int weight) {
    const auto& shapes = symbolShapes();
    const auto found = shapes.find(name);
    if (found == shapes.end()) return false;
    // The smaller dimension decides the size. A 30 x 20 rectangle gives side 20 and scale 20 / 24
    // ≈ 0.83, and the symbol sits centred horizontally.
    const qreal side = std::min(rect.width(), rect.height());
    // An empty rectangle still returns true, because the name is known, but nothing is drawn.
    if (side <= 0) return true;
    const qreal scale = side / kGrid;
    // At side 10 the scale is 0.417, and 1.7 × 0.417 ≈ 0.71 falls below the floor, so the line is
    // 1.1 pixels; at weight 700 it becomes 1.43 pixels.
    const qreal linePixels = std::max(kLineUnits * scale, kMinLinePixels) * boldness(weight);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Order matters: move to the rectangle's centre, scale, then shift the grid's centre (12, 12)
    // onto that point.
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-kGrid / 2, -kGrid / 2);
    const SymbolShape& shape = found->second;
    if (!shape.lines.isEmpty()) {
        // The pen width is divided by scale because the painter's scale multiplies it back, which
        // leaves exactly linePixels on screen.
        painter.setPen(QPen(color, linePixels / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.lines);
    }
    if (!shape.solid.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(shape.solid);
    }
    painter.restore();
    return true;
}

bool contains(const QString& name) {
    return symbolShapes().count(name) != 0;
}

QStringList names() {
    QStringList result;
    for (const auto& entry : symbolShapes())
        result.append(entry.first);
    return result;
}

} // namespace SymbolPainter
