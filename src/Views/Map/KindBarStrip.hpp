// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The bar of the file-kind breakdown: one segment per slice in its kind's colour, laid
// out by KindBarLayout at the item's width and clipped to a capsule of the item's
// height. `slices` are maps as NodeRef.kindSlices() gives them, largest first.
// `legend` holds the first six as {kind, name, share, color} for the row beneath.
class KindBarStrip : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList slices READ slices WRITE setSlices NOTIFY slicesChanged)
    Q_PROPERTY(QVariantList legend READ legend NOTIFY slicesChanged)
    // The segments at the current width, {x, width, color}, for tests.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)

public:
    explicit KindBarStrip(QQuickItem* parent = nullptr);

    QVariantList slices() const { return sliceMaps_; }
    void setSlices(const QVariantList& slices);
    QVariantList legend() const;
    QVariantList segments() const;

    void paint(QPainter* painter) override;

signals:
    void slicesChanged();
    void segmentsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QVariantList sliceMaps_;
    std::vector<KindSlice> slices_;
};
