// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Map/TreemapLayout.hpp"
#include "Views/Map/TileRaster.hpp"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QStaticText>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QPainter;

// How treemap tiles look. The shapes (body gradient, gloss, outline, and for a selected
// tile the accent outline, its glow and a wash) are rasterised into the canvas's tile
// layer at the device pixel ratio; the labels are then written over it with QPainter,
// each row over its soft shadow (black 0.7, radius 2, 1 point down). The hover look is
// drawn apart, over the finished layer, so pointer moves never redraw the layer.
//
// Main thread (the fonts and their metrics are built once per painter).
class TreemapTilePainter {
public:
    TreemapTilePainter();

    // The canvas's tile layer into `layer` (its pixels are points times `scale`): the
    // background, the tiles in `order` (depth first) with their tints, selected when
    // their path is in `selected`, their labels, and the frame with its rounded corners.
    void drawLayer(QImage& layer, double scale, const std::vector<TreemapRect>& tiles,
                   const std::vector<std::size_t>& order, const std::vector<QColor>& tints,
                   const std::set<std::string>& selected) const;

    // The tile's shape for a layer whose pixels are points times `scale`; `tint` is the
    // tile's colour (NodeTint). TileRaster draws it.
    static TileRaster::Shape shape(const TreemapRect& tile, const QColor& tint, bool selected,
                                   double scale);

    // What hovering adds to a tile that is not selected: a white outline, a glow in the
    // tile's tint and a light wash. A selected tile looks the same hovered or not. A
    // nested tile's interior (its children's area) stays untouched, since the children
    // lie over their folder's tile. `image` covers the canvas's points from `origin` on.
    void drawHover(QImage& image, double scale, QPointF origin, const TreemapRect& tile,
                   const QColor& tint) const;

    // How far the glow reaches beyond a tile's edge, in points.
    static constexpr double kGlowReach = 11;

    static double cornerRadius(const TreemapRect& tile);
    // The part of a nested tile its children are laid out in.
    static QRectF interior(const TreemapRect& tile);

private:
    // A label's row, in points: the symbol's box, then the size and the name, each a
    // text of one of the caches below (a shared copy: the caches may grow or be dropped
    // while the rows are drawn) with its top-left corner.
    struct LabelPart {
        bool shown = false;
        QStaticText text;
        int cache = 0;
        QPointF topLeft;
    };
    struct LabelRow {
        QRectF symbolBox;
        QString symbol;
        LabelPart size;
        LabelPart name;
    };
    // The tile's label row, when the tile is large enough for one.
    std::optional<LabelRow> labelRow(const TreemapRect& tile) const;
    void drawLabel(QPainter& painter, const LabelRow& row) const;
    // A blurred shadow (Format_Alpha8) and the pixels of the layer it covers.
    struct PlacedShadow {
        QImage alpha;
        QRect area;
    };
    // The shadows of `row` in a layer whose pixels are points times `scale`.
    void placeShadows(const LabelRow& row, double scale, std::vector<PlacedShadow>& into) const;
    // `text` laid out once in `font`, kept in one of the caches below.
    const QStaticText& prepared(const QString& text, const QFont& font, int cache) const;
    // The blurred shadow (Format_Alpha8, device pixels at `scale`) of what `cast` draws in
    // points from (0, 0) within `size` points, keyed by `key` in shadow cache `cache`, with
    // room for the blur on every side. The reference lasts until the next call.
    const QImage& shadowOf(const QString& key, int cache, QSizeF size, double scale,
                           const std::function<void(QPainter&)>& cast) const;

    static constexpr int kNameTexts = 0;
    static constexpr int kLargeNameTexts = 1;
    static constexpr int kSizeTexts = 2;
    static constexpr int kSymbols = 3;
    // Labels come back with every drawing of the layer (a selection, a tint): their
    // texts are laid out once, their shadows blurred once per scale.
    mutable QHash<QString, QStaticText> texts_[3];
    mutable QHash<QString, QImage> shadows_[4];
    mutable double shadowScale_ = 0;

    QFont nameFont_;      // 11 points, semibold
    QFont largeNameFont_; // 12 points, for large tiles that are not nested
    QFont sizeFont_;      // 10 points, bold, monospaced
    QFontMetricsF nameMetrics_;
    QFontMetricsF largeNameMetrics_;
    QFontMetricsF sizeMetrics_;
};
