// SPDX-License-Identifier: MIT
#include "OstrelShadow.hpp"

#include "SoftShadow.hpp"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>

OstrelShadow::OstrelShadow(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // Resizes clear the cache. paint() also rebuilds it whenever the pixel size differs, which
    // covers a new device pixel ratio.
    connect(this, &QQuickItem::widthChanged, this, [this] { cache_ = {}; });
    connect(this, &QQuickItem::heightChanged, this, [this] { cache_ = {}; });
}

// Each setter ends here. The cached image no longer matches, and margin may have changed too,
// which shapeChanged reports.
void OstrelShadow::changed() {
    cache_ = {};
    emit shapeChanged();
    update();
}

void OstrelShadow::setCornerRadius(qreal value) {
    if (qFuzzyCompare(cornerRadius_, value)) return;
    cornerRadius_ = value;
    changed();
}

void OstrelShadow::setRadius(qreal value) {
    if (qFuzzyCompare(radius_, value)) return;
    radius_ = value;
    changed();
}

void OstrelShadow::setColor(const QColor& value) {
    if (color_ == value) return;
    color_ = value;
    changed();
}

void OstrelShadow::setOffsetX(qreal value) {
    if (qFuzzyCompare(offsetX_, value)) return;
    offsetX_ = value;
    changed();
}

void OstrelShadow::setOffsetY(qreal value) {
    if (qFuzzyCompare(offsetY_, value)) return;
    offsetY_ = value;
    changed();
}

qreal OstrelShadow::margin() const {
    // Blur reach plus the larger offset, rounded up: radius 6 with offsetY 3 gives 9 + 3 = 12.
    return SoftShadow::reach(radius_) + std::ceil(std::max(std::abs(offsetX_), std::abs(offsetY_)));
}

void OstrelShadow::paint(QPainter* painter) {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    if (cache_.size() != pixels) {
        const qreal m = margin();
        // Insetting by margin gives back the shape item's own rectangle, which is then moved by
        // the offset.
        const QRectF shape = boundingRect().adjusted(m, m, -m, -m).translated(offsetX_, offsetY_);
        QPainterPath path;
        // Built in device pixels so the blur stays sharp on dense screens; drawImage scales the
        // result back into boundingRect.
        path.addRoundedRect(QRectF(shape.topLeft() * ratio, shape.size() * ratio),
                            cornerRadius_ * ratio, cornerRadius_ * ratio);
        cache_ = SoftShadow::render(path, pixels, color_, radius_ * ratio);
    }
    painter->drawImage(boundingRect(), cache_);
}
