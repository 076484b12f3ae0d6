// SPDX-License-Identifier: MIT
#include "Views/Map/TreemapMarquee.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/Theme.hpp"
#include "Views/Map/TileRaster.hpp"

#include <QPainter>
#include <cmath>

namespace {

// In item points: the band's corner radius, the outline width and the fill's opacity.
constexpr double kRadius = 6;
constexpr double kLine = 1.5;
constexpr double kFillOpacity = 0.15;

} // namespace

TreemapMarquee::TreemapMarquee(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setVisible(false);
}

void TreemapMarquee::show(const QRectF& band) {
    // Returns early when the band is unchanged and already shown.
    if (band == band_ && isVisible()) return;
    band_ = band;
    // Room for the half of the outline that lies outside the band.
    setPosition(band.topLeft() - QPointF(kLine / 2, kLine / 2));
    // For a band at (100, 50), 40 by 30, the item sits at (99.25, 49.25) and is 41.5 by 31.5.
    setSize(band.size() + QSizeF(kLine, kLine));
    setVisible(true);
    update();
}

void TreemapMarquee::hide() {
    setVisible(false);
    band_ = {};
}

void TreemapMarquee::paint(QPainter* painter) {
    // Drawn afresh on every paint, in device pixels, because the band changes with almost every
    // move.
    const double scale = painter->deviceTransform().m11();
    QImage image(static_cast<int>(std::ceil(width() * scale)),
                 static_cast<int>(std::ceil(height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor accent = toQColor(Theme::accent);
    TileRaster::Shape shape;
    shape.rect = QRectF(0, 0, width() * scale, height() * scale);
    // The shape is the outer edge of the outline, so its radius grows by half the line to keep the
    // corner concentric with the band's 6-point radius.
    shape.radius = (kRadius + kLine / 2) * scale;
    shape.bodyStart = shape.bodyEnd = TileRaster::premul(accent, kFillOpacity);
    shape.outline = TileRaster::premul(accent);
    shape.outlineWidth = kLine * scale;
    TileRaster::draw(image, shape);
    painter->save();
    painter->scale(1 / scale, 1 / scale);
    // Source copies the image, transparency included, without blending it over what the item held.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPointF(0, 0), image);
    painter->restore();
}
