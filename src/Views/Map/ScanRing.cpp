// SPDX-License-Identifier: MIT
#include "ScanRing.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/Theme.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

ScanRing::ScanRing(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

// Equal values return early, so no signal or repaint follows; NaN never compares equal to itself,
// so setting NaN always emits.
void ScanRing::setFraction(double value) {
    if (fraction_ == value) return;
    fraction_ = value;
    emit fractionChanged();
    update();
}

double ScanRing::arcEnd() const {
    // A non-finite fraction counts as 0 and so shows the 0.05 minimum; for example 1.3 gives 1 and
    // NaN gives 0.05.
    const double value = std::isfinite(fraction_) ? fraction_ : 0.0;
    return std::clamp(std::max(value, 0.05), 0.0, 1.0);
}

void ScanRing::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal line = lineWidth();
    // The pen is centred on the circle's path, so taking off one line width keeps the stroke
    // inside the item; an 80 by 100 item gives a 74-pixel circle.
    const qreal side = std::min(width(), height()) - line;
    // Items no wider than the line draw nothing.
    if (side <= 0) return;
    const QRectF circle(boundingRect().center().x() - side / 2,
                        boundingRect().center().y() - side / 2, side, side);

    painter->setPen(QPen(QColor(255, 255, 255, 20), line, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(circle);

    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, toQColor(Theme::accent));
    gradient.setColorAt(1, toQColor(Theme::accent2));
    painter->setPen(QPen(QBrush(gradient), line, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree.
    painter->drawArc(circle, 90 * 16, -static_cast<int>(std::lround(arcEnd() * 360 * 16)));
}
