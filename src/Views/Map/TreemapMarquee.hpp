// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickPaintedItem>
#include <QRectF>

// The rubber band of a marquee drag over the treemap: a rounded rectangle in the accent
// colour, lightly filled. A child of the canvas that takes no pointer input; main thread.
class TreemapMarquee : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit TreemapMarquee(QQuickItem* parent);

    // The band's rectangle in the canvas's coordinates (already normalised).
    void show(const QRectF& band);
    void hide();
    QRectF band() const { return band_; }

    void paint(QPainter* painter) override;

private:
    QRectF band_;
};
