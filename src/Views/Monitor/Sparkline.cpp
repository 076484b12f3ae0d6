// SPDX-License-Identifier: MIT
#include "Views/Monitor/Sparkline.hpp"

#include "Engine/Monitor/PulseCards.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// An empty point list gives an empty path.
QPainterPath pathThrough(const std::vector<PulseCards::Point>& points, bool closed) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    // The area is closed back to its first point, while the line stays open.
    if (closed) path.closeSubpath();
    return path;
}

} // namespace

Sparkline::Sparkline(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void Sparkline::setValues(const QList<qreal>& values) {
    // Equal values emit no signal and trigger no repaint.
    if (values == values_) return;
    values_ = values;
    emit valuesChanged();
    update();
}

void Sparkline::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit colorChanged();
    update();
}

void Sparkline::paint(QPainter* painter) {
    // PulseCards takes a std::vector, so the QList is copied into one at each paint.
    const auto chart = PulseCards::sparkline(std::vector<double>(values_.begin(), values_.end()),
                                             width(), height());
    // With no line, nothing is drawn, not even the area.
    if (chart.line.empty()) return;
    painter->setRenderHint(QPainter::Antialiasing);

    QColor top = color_;
    top.setAlphaF(0.35f);
    QColor bottom = color_;
    bottom.setAlphaF(0);
    // The fade runs over the item's full height, so its strength depends on the item's height
    // rather than on the data's peak.
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, top);
    fade.setColorAt(1, bottom);
    painter->fillPath(pathThrough(chart.area, true), fade);

    // A single point gets the area only, as a stroke needs two.
    if (chart.line.size() < 2) return;
    QPen pen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(pathThrough(chart.line, false), pen);
}
