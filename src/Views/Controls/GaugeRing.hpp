// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The ring of the storage gauge: a 252-degree track with its gap at the bottom and the
// used share drawn over it clockwise from the lower left, in a gradient from the accent
// to the status colour, with a glow of the status colour. The ring's circle has the
// diameter `diameter`, centred in the item; the item must leave `margin` around it for the
// line and the glow. The figures come from StorageGauge.
class GaugeRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double usedPercent READ usedPercent WRITE setUsedPercent NOTIFY usedPercentChanged)
    Q_PROPERTY(qreal diameter READ diameter WRITE setDiameter NOTIFY diameterChanged)
    Q_PROPERTY(qreal margin READ margin CONSTANT)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY usedPercentChanged)
    Q_PROPERTY(double arcEnd READ arcEnd NOTIFY usedPercentChanged)
    // The whole percentage of the centre, "89%".
    Q_PROPERTY(QString percentText READ percentText NOTIFY usedPercentChanged)

public:
    explicit GaugeRing(QQuickItem* parent = nullptr);

    double usedPercent() const { return usedPercent_; }
    void setUsedPercent(double value);
    qreal diameter() const { return diameter_; }
    void setDiameter(qreal value);
    qreal margin() const;
    QColor statusColor() const;
    double arcEnd() const;
    QString percentText() const;

    void paint(QPainter* painter) override;

signals:
    void usedPercentChanged();
    void diameterChanged();

private:
    double usedPercent_ = 0;
    qreal diameter_ = 86;
};
