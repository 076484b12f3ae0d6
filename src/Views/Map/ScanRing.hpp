// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The ring of the first scan's progress: a faint full track and, over it, an arc from
// twelve o'clock clockwise to `arcEnd` in a gradient from the accent to the second accent,
// with round ends. The circle fills the item less the line width.
class ScanRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
    // max(fraction, 0.05): the arc never shrinks below 5 % of the circle.
    Q_PROPERTY(double arcEnd READ arcEnd NOTIFY fractionChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth CONSTANT)

public:
    explicit ScanRing(QQuickItem* parent = nullptr);

    double fraction() const { return fraction_; }
    void setFraction(double value);
    double arcEnd() const;
    qreal lineWidth() const { return 6; }

    void paint(QPainter* painter) override;

signals:
    void fractionChanged();

private:
    double fraction_ = 0;
};
