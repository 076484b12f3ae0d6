// SPDX-License-Identifier: MIT
#include "GaugeRing.hpp"

#include "SoftShadow.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/StorageGauge.hpp"

#include <QPainter>
#include <QPainterPathStroker>
#include <QQuickWindow>
#include <cmath>

namespace {

constexpr qreal kLineWidth = 10;
constexpr qreal kGlowRadius = 6;

// A stretch of the ring from `from` to `to` (fractions of the circle): the circle starts
// at three o'clock and runs clockwise, turned a quarter clockwise so 0.15 sits at the
// lower left. Qt's angles run counter-clockwise, hence the signs.
QPainterPath ringArc(const QRectF& circle, double from, double to) {
    // For example, from 0.15 gives start -(54 + 90) = -144 degrees, which is 144 clockwise from
    // three o'clock, the lower left; to 0.85 gives sweep -252.
    const qreal start = -(from * 360.0 + 90.0);
    const qreal sweep = -(to - from) * 360.0;
    QPainterPath path;
    // arcMoveTo comes first so the path has no line from the origin to the start of the arc.
    path.arcMoveTo(circle, start);
    path.arcTo(circle, start, sweep);
    return path;
}

} // namespace

GaugeRing::GaugeRing(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void GaugeRing::setUsedPercent(double value) {
    // Exact comparison, so any change, however small, notifies and repaints.
    if (usedPercent_ == value) return;
    usedPercent_ = value;
    emit usedPercentChanged();
    update();
}

void GaugeRing::setDiameter(qreal value) {
    if (qFuzzyCompare(diameter_, value)) return;
    diameter_ = value;
    emit diameterChanged();
    update();
}

// Half the pen width plus the glow's reach: 10 / 2 + reach(6) = 5 + 9 = 14.
qreal GaugeRing::margin() const {
    return kLineWidth / 2 + SoftShadow::reach(kGlowRadius);
}

QColor GaugeRing::statusColor() const {
    return toQColor(StorageGauge::statusColor(usedPercent_));
}

double GaugeRing::arcEnd() const {
    return StorageGauge::arcEnd(usedPercent_);
}

QString GaugeRing::percentText() const {
    return QString::number(StorageGauge::centrePercent(usedPercent_)) + QLatin1Char('%');
}

void GaugeRing::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre = boundingRect().center();
    const QRectF circle(centre.x() - diameter_ / 2, centre.y() - diameter_ / 2, diameter_,
                        diameter_);

    // The track is drawn first, in white at alpha 20 of 255, so the progress arc lies over it.
    painter->setPen(QPen(QColor(255, 255, 255, 20), kLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter->drawPath(ringArc(circle, StorageGauge::trackStart, StorageGauge::trackEnd));

    const double end = arcEnd();
    // When arcEnd is not past the track's start, only the track is drawn, with no glow.
    if (end <= StorageGauge::trackStart) return;
    const QPainterPath progress = ringArc(circle, StorageGauge::trackStart, end);
    const QColor status = statusColor();

    // The glow: the arc's outline in the status colour at 0.4, blurred.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The glow is made in device pixels: the stroke outline is scaled by the ratio, blurred at
    // that scale and drawn back into boundingRect. At ratio 2, a 100-unit item gives a 200-pixel
    // image blurred with radius 12.
    QPainterPathStroker stroker;
    stroker.setWidth(kLineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    QColor glow = status;
    glow.setAlphaF(0.4f);
    const QPainterPath shape =
        QTransform::fromScale(ratio, ratio).map(stroker.createStroke(progress));
    painter->drawImage(boundingRect(), SoftShadow::render(shape, (size() * ratio).toSize(), glow,
                                                          kGlowRadius * ratio));

    // The gradient runs along the circle's diagonal from top left to bottom right, not along the
    // arc.
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, toQColor(Theme::accent));
    gradient.setColorAt(1, status);
    painter->setPen(QPen(QBrush(gradient), kLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter->drawPath(progress);
}
