// SPDX-License-Identifier: MIT
#include "PreviewImage.hpp"

#include <QPainter>
#include <QQuickWindow>

PreviewImage::PreviewImage(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PreviewImage::setImage(const QImage& image) {
    image_ = image;
    emit imageChanged();
    update();
}

void PreviewImage::paint(QPainter* painter) {
    if (image_.isNull()) return;
    // An item not yet in a window uses a ratio of 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The image's own size in this item's units, shrunk to fit when larger.
    QSizeF target = QSizeF(image_.size()) / ratio;
    // The image is only ever shrunk; a smaller image keeps its own size.
    if (target.width() > width() || target.height() > height())
        target.scale(size(), Qt::KeepAspectRatio);
    // Centred, with equal margins on both sides.
    const QRectF rect(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2),
                      target);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image_);
}
