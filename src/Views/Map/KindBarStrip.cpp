// SPDX-License-Identifier: MIT
#include "KindBarStrip.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/RecordConvert.hpp"
#include "Engine/Map/KindBarLayout.hpp"

#include <QPainter>
#include <QPainterPath>

KindBarStrip::KindBarStrip(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // Antialiasing smooths the round ends of the clipped capsule.
    setAntialiasing(true);
}

void KindBarStrip::setSlices(const QVariantList& slices) {
    // An equal list returns early, with no signals and no repaint.
    if (sliceMaps_ == slices) return;
    sliceMaps_ = slices;
    slices_.clear();
    // The raw maps are kept for comparison and for reading the property back, and the converted
    // slices drive layout and painting.
    slices_.reserve(static_cast<std::size_t>(slices.size()));
    for (const QVariant& slice : slices)
        slices_.push_back(RecordConvert::kindSliceFrom(slice.toMap()));
    emit slicesChanged();
    // Segments derive from the slices, so both signals fire.
    emit segmentsChanged();
    update();
}

QVariantList KindBarStrip::legend() const {
    QVariantList items;
    for (const KindBarLayout::LegendItem& item : KindBarLayout::legend(slices_))
        items.append(QVariantMap{{"kind", toQString(FileKinds::rawText(item.kind))},
                                 {"name", toQString(item.name)},
                                 {"share", toQString(item.share)},
                                 {"color", toQColor(item.color)}});
    return items;
}

QVariantList KindBarStrip::segments() const {
    QVariantList items;
    // Computed afresh from the current width on each read; nothing is cached.
    for (const KindBarLayout::Segment& segment : KindBarLayout::segments(slices_, width()))
        items.append(QVariantMap{
            {"x", segment.x}, {"width", segment.width}, {"color", toQColor(segment.color)}});
    return items;
}

void KindBarStrip::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only a width change moves the segments; a height change emits nothing here.
    if (newGeometry.width() != oldGeometry.width()) emit segmentsChanged();
}

void KindBarStrip::paint(QPainter* painter) {
    if (slices_.empty()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    QPainterPath capsule;
    // A radius of half the height makes the ends semicircles; for example, an 8-pixel bar gets
    // round ends of radius 4.
    capsule.addRoundedRect(boundingRect(), h / 2, h / 2);
    // The clip trims the square ends of the outer segments to the capsule's round ends.
    painter->setClipPath(capsule);
    for (const KindBarLayout::Segment& segment : KindBarLayout::segments(slices_, width()))
        painter->fillRect(QRectF(segment.x, 0, segment.width, h), toQColor(segment.color));
}
