// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A symbol of the application's set (SymbolPainter) for QML: `name` in `color`, centred
// in the item. `size` sets the implicit width and height (14 unless set); `weight` takes
// a font weight (Font.DemiBold, Font.Bold) and thickens the lines.
class OstrelSymbolItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(OstrelSymbol)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // Whether the set holds `name`; an unknown name draws nothing.
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)
    // Every name of the set, sorted.
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    explicit OstrelSymbolItem(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    int weight() const { return weight_; }
    void setWeight(int weight);
    qreal size() const { return size_; }
    void setSize(qreal size);
    bool known() const;
    QStringList names() const;

    void paint(QPainter* painter) override;

signals:
    void nameChanged();
    void colorChanged();
    void weightChanged();
    void sizeChanged();

private:
    QString name_;
    QColor color_ = Qt::white;
    int weight_ = 400;
    qreal size_ = 14;
};
