// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The soft shadow of a rounded rectangle, for QML. The item reaches `margin` beyond the
// shape on every side, so a caller lays it over the shape's item with
// `anchors.fill: shapeItem; anchors.margins: -margin` and places it behind that item.
class OstrelShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
    Q_PROPERTY(qreal margin READ margin NOTIFY shapeChanged)

public:
    explicit OstrelShadow(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal value);
    // The blur radius, as a shadow's radius is given.
    qreal radius() const { return radius_; }
    void setRadius(qreal value);
    QColor color() const { return color_; }
    void setColor(const QColor& value);
    qreal offsetX() const { return offsetX_; }
    void setOffsetX(qreal value);
    qreal offsetY() const { return offsetY_; }
    void setOffsetY(qreal value);
    qreal margin() const;

    void paint(QPainter* painter) override;

signals:
    void shapeChanged();

private:
    void changed();

    qreal cornerRadius_ = 8;
    qreal radius_ = 6;
    QColor color_ = QColor(0, 0, 0, 90);
    qreal offsetX_ = 0;
    qreal offsetY_ = 0;
    QImage cache_;
};
