// SPDX-License-Identifier: MIT
#include "GradientTile.hpp"

#include <QLinearGradient>
#include <QPainter>

GradientTile::GradientTile(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void GradientTile::setStartColor(const QColor& color) {
    if (start_ == color) return;
    start_ = color;
    emit lookChanged();
    update();
}

void GradientTile::setEndColor(const QColor& color) {
    if (end_ == color) return;
    end_ = color;
    emit lookChanged();
    update();
}

void GradientTile::setRadius(qreal radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    emit lookChanged();
    update();
}

void GradientTile::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // In the item's own unit square, as the corners are named: on a wide item the colours
    // still meet along the other diagonal instead of running almost sideways.
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(boundingRect(), radius_, radius_);
}
