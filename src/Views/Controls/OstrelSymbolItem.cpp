// SPDX-License-Identifier: MIT
#include "OstrelSymbolItem.hpp"

#include "SymbolPainter.hpp"

OstrelSymbolItem::OstrelSymbolItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The implicit size follows size_, which is 14 until setSize is called.
    setImplicitSize(size_, size_);
}

void OstrelSymbolItem::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    emit nameChanged();
    update();
}

void OstrelSymbolItem::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    emit colorChanged();
    update();
}

void OstrelSymbolItem::setWeight(int weight) {
    if (weight_ == weight) return;
    weight_ = weight;
    emit weightChanged();
    update();
}

void OstrelSymbolItem::setSize(qreal size) {
    if (qFuzzyCompare(size_, size)) return;
    size_ = size;
    // No update() here: paint() draws into boundingRect, so only the item's actual size decides
    // what is drawn.
    setImplicitSize(size, size);
    emit sizeChanged();
}

bool OstrelSymbolItem::known() const {
    return SymbolPainter::contains(name_);
}

QStringList OstrelSymbolItem::names() const {
    return SymbolPainter::names();
}

void OstrelSymbolItem::paint(QPainter* painter) {
    // weight_ is passed on as set, with a default of 400.
    SymbolPainter::paint(*painter, boundingRect(), name_, color_, weight_);
}
