// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Map/TreemapLayout.hpp"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <optional>

class TreemapTilePainter;

// The hover look of one tile, drawn over the canvas's tile layer in an item of its own
// sized to that tile and its glow: entering another tile redraws this small item only,
// and moving within a tile redraws nothing. A child of the canvas; main thread, painted
// while the scene graph holds the main thread.
class TreemapHighlight : public QQuickPaintedItem {
    Q_OBJECT

public:
    TreemapHighlight(const TreemapTilePainter& painter, QQuickItem* parent);

    // Shows the hover look of `tile`, or nothing for a selected tile (the selected look
    // already holds all of it). The tile's node must outlive the next paint or hide().
    void show(const TreemapRect& tile, const QColor& tint, bool selected);
    void hide();
    bool isShown() const { return tile_.has_value() && !selected_; }

    void paint(QPainter* painter) override;

private:
    const TreemapTilePainter& painter_;
    std::optional<TreemapRect> tile_;
    QColor tint_;
    bool selected_ = false;
    QImage image_; // the look at the last paint's pixel scale
    double imageScale_ = 0;
};
