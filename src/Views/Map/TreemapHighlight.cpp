// SPDX-License-Identifier: MIT
#include "Views/Map/TreemapHighlight.hpp"

#include "Views/Map/TreemapTilePainter.hpp"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>

// Hidden until the first show.
TreemapHighlight::TreemapHighlight(const TreemapTilePainter& painter, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , painter_(painter) {
    setVisible(false);
}

void TreemapHighlight::show(const TreemapRect& tile, const QColor& tint, bool selected) {
    // Returns early when tile, tint, selection and visibility already match, so moving within one
    // tile repaints nothing.
    if (tile_ == tile && tint_ == tint && selected_ == selected && isVisible() == !selected) return;
    tile_ = tile;
    tint_ = tint;
    selected_ = selected;
    // On whole device pixels, so the look lines up with the tile layer's pixels.
    const double reach = TreemapTilePainter::kGlowReach;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    // Snaps the top-left down to a device pixel: at ratio 2, a corner at 3.3 becomes floor(6.6) /
    // 2 = 3.0. The size is measured from that point, so the tile and its glow stay covered.
    const QPointF at(std::floor((tile.x - reach) * ratio) / ratio,
                     std::floor((tile.y - reach) * ratio) / ratio);
    setPosition(at);
    setSize(QSizeF(tile.x + tile.width + reach - at.x(), tile.y + tile.height + reach - at.y()));
    setVisible(!selected);
    // Dropping the image makes the next paint draw the look afresh.
    image_ = {};
    update();
}

void TreemapHighlight::hide() {
    tile_.reset();
    image_ = {};
    setVisible(false);
}

void TreemapHighlight::paint(QPainter* painter) {
    if (!tile_ || selected_) return;
    const double scale = painter->deviceTransform().m11();
    // The image is kept until show or hide drops it or the pixel scale changes; position() lets
    // the painter place the tile relative to this item.
    if (image_.isNull() || imageScale_ != scale) {
        image_ = QImage(static_cast<int>(std::ceil(width() * scale)),
                        static_cast<int>(std::ceil(height() * scale)),
                        QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        painter_.drawHover(image_, scale, position(), *tile_, tint_);
        imageScale_ = scale;
    }
    painter->save();
    painter->scale(1 / scale, 1 / scale);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPointF(0, 0), image_);
    painter->restore();
}
