// SPDX-License-Identifier: MIT
#include "Views/Map/TreemapTilePainter.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Map/TreemapLabels.hpp"
#include "Engine/Tree/Theme.hpp"
#include "Views/Controls/SoftShadow.hpp"
#include "Views/Controls/SymbolPainter.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

// Offsets from the tile's edges in points; a nested tile's label sits one point higher than the
// others.
constexpr double kLabelPadX = 6;
constexpr double kLabelPadTop = 5;
constexpr double kLabelPadTopNested = 4;
constexpr double kLabelSpacing = 5;
constexpr double kSymbolSize = 9;
constexpr double kGlowSigma = 3;     // a glow of radius 6
constexpr double kCornerRadius = 10; // of the canvas
constexpr double kFrameOpacity = 0.08;

// Threads drawing the layer at once: up to four, none for fewer than 64 rows.
int drawingThreads(int rows) {
    // hardware_concurrency() may report 0, so the clamp keeps at least one thread and at most
    // four.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // One thread per 64 rows, within that cap: 200 rows give 200 / 64 = 3 threads on a machine
    // with four or more cores, and 63 rows give 0, raised to 1.
    return std::clamp(rows / 64, 1, threads);
}

QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha));
}

QFont pointFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QRectF scaled(const QRectF& r, double scale) {
    return {r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale};
}

// A tile in device pixels, its edges moved to the nearest pixel boundary: crisp edges,
// and the gaps between tiles (two points in the layout) stay equal.
QRectF snapped(const QRectF& r, double scale) {
    // Each edge is rounded on its own rather than the width, so two tiles whose edges are two
    // points apart always get the same pixel gap between them at a given scale.
    const QRectF s = scaled(r, scale);
    const QPointF topLeft(std::round(s.left()), std::round(s.top()));
    return QRectF(topLeft, QPointF(std::round(s.right()), std::round(s.bottom())));
}

// The whole pixels inside `r`.
QRect inner(const QRectF& r) {
    // QRect's bottom-right corner is inclusive, hence the -1: an r from 2.3 to 7.0 gives pixels 3
    // to 6, four wide.
    return QRect(
        QPoint(static_cast<int>(std::ceil(r.left())), static_cast<int>(std::ceil(r.top()))),
        QPoint(static_cast<int>(std::floor(r.right())) - 1,
               static_cast<int>(std::floor(r.bottom())) - 1));
}

// The labels' shadow: black at this opacity, blurred with this radius, this far down.
constexpr double kShadowOpacity = 0.7;
constexpr double kShadowRadius = 2;
constexpr double kShadowDown = 1;
// A full cache of shadows is dropped rather than kept growing.
constexpr qsizetype kMostShadows = 2048;

// Room a shadow of `scale` keeps around what casts it, in pixels.
int shadowPad(double scale) {
    // The shadow image's margin on each side, so the blur at device radius is not cut off at its
    // edges.
    return static_cast<int>(SoftShadow::reach(kShadowRadius * scale));
}

// Source over of black at alpha `a` on a premultiplied pixel: every component times
// 1 - a (two at a time, rounded), then a added to the alpha.
std::uint32_t darkened(std::uint32_t pixel, std::uint32_t a) {
    // Each 8-bit component c becomes c * (255 - a) / 255, rounded, computed as (x + (x >> 8) +
    // 128) >> 8; with c = 200 and a = 128, 200 * 127 = 25400, and (25400 + 99 + 128) >> 8 = 100.
    const std::uint32_t keep = 255 - a;
    // Red and blue sit 16 bits apart, so both products fit in one 32-bit word without overlapping.
    std::uint32_t rb = (pixel & 0xff00ff) * keep;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t ag = ((pixel >> 8) & 0xff00ff) * keep;
    // Alpha and green are not shifted back down: the mask keeps them where they were already
    // shifted up, in their own bytes.
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    // Premultiplied black at alpha a adds only a to the alpha; the result is at most 255, so the
    // sum cannot carry out of the top byte.
    return (ag | rb) + (a << 24);
}

// Darkens the rows from `top` up to `end` of the target under `shadow`, which covers
// `area` of it.
void darken(const TileRaster::Target& target, const QImage& shadow, const QRect& area, int top,
            int end) {
    // The shadow's area is clipped to the band's rows and to the target's width, since a shadow's
    // padding may lie past the layer's edges.
    const int first = std::max(area.top(), top);
    const int last = std::min(area.bottom() + 1, end);
    const int left = std::max(area.left(), 0);
    const int right = std::min(area.right() + 1, target.width);
    for (int y = first; y < last; ++y) {
        // When the area starts left of the layer, the shadow row is read from the first column
        // that lands inside it.
        const uchar* alpha = shadow.constScanLine(y - area.top()) + (left - area.left());
        std::uint32_t* pixel = target.line(y) + left;
        // Pixels where the shadow's alpha is zero are left as they are.
        for (int x = 0; x < right - left; ++x)
            if (alpha[x] != 0) pixel[x] = darkened(pixel[x], alpha[x]);
    }
}

} // namespace

// The metrics are built from the fonts, so the fonts must be declared before the metrics in the
// class, as they are.
TreemapTilePainter::TreemapTilePainter()
    : nameFont_(pointFont(QGuiApplication::font(), 11, QFont::DemiBold))
    , largeNameFont_(pointFont(QGuiApplication::font(), 12, QFont::DemiBold))
    , sizeFont_(pointFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 10, QFont::Bold))
    , nameMetrics_(nameFont_)
    , largeNameMetrics_(largeNameFont_)
    , sizeMetrics_(sizeFont_) {}

double TreemapTilePainter::cornerRadius(const TreemapRect& tile) {
    // Eight points for top-level tiles and five for nested ones, capped at half the shorter side:
    // a tile six points wide gets 3.
    const double radius = tile.depth == 0 ? 8 : 5;
    return std::min(radius, std::min(tile.width, tile.height) / 2);
}

QRectF TreemapTilePainter::interior(const TreemapRect& tile) {
    // A tile that is not nested has no interior, and an empty rectangle is returned.
    if (!tile.nested) return {};
    return {tile.x + TreemapLayout::kInteriorInset, tile.y + TreemapLayout::kHeaderBand,
            tile.width - 2 * TreemapLayout::kInteriorInset,
            tile.height - TreemapLayout::kHeaderBand - TreemapLayout::kInteriorInset};
}

void TreemapTilePainter::drawLayer(QImage& layer, double scale,
                                   const std::vector<TreemapRect>& tiles,
                                   const std::vector<std::size_t>& order,
                                   const std::vector<QColor>& tints,
                                   const std::set<std::string>& selected) const {
    // A null layer, for instance one of zero size, gets nothing drawn.
    if (layer.isNull()) return;
    const QRectF bounds(0, 0, layer.width(), layer.height());
    const QColor background = toQColor(Theme::bg);

    // Each tile lies on the background and the interiors of the folders it is nested in,
    // which TileRaster then paints under it without reading the layer back.
    std::vector<TileRaster::Shape> shapes;
    shapes.reserve(tiles.size());
    // Every shape is in the vector before any pointer to one is taken below, so those pointers
    // never move.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        shapes.push_back(shape(tiles[i], tints[i], selected.count(tiles[i].id()) != 0, scale));
    // Each nested tile's path mapped to its index; emplace keeps the first index for a path that
    // appears twice.
    std::unordered_map<std::string_view, std::size_t> nestedAt;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].nested) nestedAt.emplace(tiles[i].id(), i);
    // Sized once and never resized, so the backdrop pointers stored in the shapes stay valid.
    std::vector<TileRaster::Backdrop> backdrops(tiles.size());
    // A child copies its parent's chain of enclosing shapes and adds the parent, which relies on
    // the parent coming earlier in `order`: for a/b/c, the chain is a, then a/b.
    for (const std::size_t i : order) {
        TileRaster::Backdrop& backdrop = backdrops[i];
        backdrop.base = TileRaster::premul(background);
        const std::string_view path = tiles[i].id();
        const auto parent =
            tiles[i].depth == 0 ? nestedAt.end() : nestedAt.find(path.substr(0, path.rfind('/')));
        if (parent != nestedAt.end()) {
            backdrop.enclosing = backdrops[parent->second].enclosing;
            backdrop.enclosing.push_back(&shapes[parent->second]);
        }
        shapes[i].backdrop = &backdrop;
    }

    // The labels' rows and their shadows, blurred beforehand (once per text and scale).
    std::vector<LabelRow> rows;
    std::vector<PlacedShadow> shadows;
    for (const std::size_t i : order) {
        // Tiles that get no label contribute neither a row nor a shadow.
        if (auto row = labelRow(tiles[i])) {
            placeShadows(*row, scale, shadows);
            rows.push_back(std::move(*row));
        }
    }

    // The tiles, then the labels' shadows, in bands of rows on a few threads at once: each
    // band gets exactly the pixels one pass would give it, and a full layer of 500 tiles
    // stays within a frame. Each thread takes every n-th of 4n bands, as the large tiles
    // lie towards the top. Every shadow lies under every label.
    const TileRaster::Target target(layer);
    const QRgb fill = qPremultiply(background.rgba());
    const int threads = drawingThreads(target.height);
    const int bands = threads == 1 ? 1 : 4 * threads;
    // Integer division splits the rows into contiguous bands with no overlap: at 1000 rows and 16
    // bands, band 3 covers rows 187 to 249.
    const auto bandStart = [&](int band) { return target.height * band / bands; };
    const auto drawBands = [&](int first) {
        // Thread k takes bands k, k + threads and so on, spreading the crowded upper rows over
        // every thread.
        for (int band = first; band < bands; band += threads) {
            const int top = bandStart(band), end = bandStart(band + 1);
            for (int y = top; y < end; ++y)
                std::fill_n(target.line(y), target.width, fill);
            for (const std::size_t i : order)
                TileRaster::draw(target, shapes[i], top, end);
            for (const PlacedShadow& shadow : shadows)
                darken(target, shadow.alpha, shadow.area, top, end);
        }
    };
    std::vector<std::thread> helpers;
    for (int thread = 1; thread < threads; ++thread) {
        try {
            // The lambda captures locals by reference; they outlive the threads because every
            // helper is joined before the function goes on.
            helpers.emplace_back(drawBands, thread);
        } catch (const std::system_error&) {
            drawBands(thread); // no thread to spare: this one draws those bands too
        }
    }
    // The calling thread draws slice 0 itself, and the join below must finish before QPainter
    // touches the layer.
    drawBands(0);
    for (std::thread& helper : helpers)
        helper.join();
    {
        // The labels are drawn in points, scaled to device pixels, in a scope that ends the
        // painter before TileRaster writes the layer again.
        QPainter labels(&layer);
        labels.setRenderHint(QPainter::TextAntialiasing);
        labels.scale(scale, scale);
        for (const LabelRow& row : rows)
            drawLabel(labels, row);
    }

    // The frame over everything; a selected tile's glow never spills past its corners.
    TileRaster::Shape frame;
    frame.rect = bounds;
    frame.radius = kCornerRadius * scale;
    frame.outline = TileRaster::premul(QColor::fromRgbF(1, 1, 1, kFrameOpacity));
    // One point wide at the layer's scale.
    frame.outlineWidth = scale;
    TileRaster::draw(layer, frame);
    // Clipping comes last, so the frame, glows and shadows are all cut to the canvas's rounded
    // corners.
    TileRaster::clipToRoundedRect(layer, bounds, kCornerRadius * scale);
}

TileRaster::Shape TreemapTilePainter::shape(const TreemapRect& tile, const QColor& tint,
                                            bool selected, double scale) {
    TileRaster::Shape shape;
    shape.rect = snapped(QRectF(tile.x, tile.y, tile.width, tile.height), scale);
    shape.radius = cornerRadius(tile) * scale;
    // The body is the same tint at two strengths, its start and its end.
    shape.bodyStart = TileRaster::premul(tint, 0.92);
    shape.bodyEnd = TileRaster::premul(tint, 0.7);
    shape.glossAlpha = 0.12f;
    if (selected) {
        const QColor accent = toQColor(Theme::accent);
        shape.outline = TileRaster::premul(accent);
        shape.outlineWidth = 2 * scale;
        shape.glow = TileRaster::premul(accent, 0.6);
        shape.glowSigma = kGlowSigma * scale;
        shape.wash = TileRaster::premul(white(0.12));
    } else {
        shape.outline = TileRaster::premul(tint, 0.4);
        shape.outlineWidth = 1 * scale;
    }
    return shape;
}

void TreemapTilePainter::drawHover(QImage& image, double scale, QPointF origin,
                                   const TreemapRect& tile, const QColor& tint) const {
    // The image's pixel (0, 0) is the canvas's point `origin`, so the tile is moved by -origin
    // before scaling: with origin (100, 50), a tile at x = 120 lands 20 points in, or 40 pixels at
    // scale 2.
    const QPointF shift = -origin;
    TileRaster::Shape shape;
    shape.rect = snapped(QRectF(tile.x, tile.y, tile.width, tile.height).translated(shift), scale);
    shape.radius = cornerRadius(tile) * scale;
    shape.outline = TileRaster::premul(white(0.7));
    shape.outlineWidth = 2 * scale;
    shape.glow = TileRaster::premul(tint, 0.6);
    shape.glowSigma = kGlowSigma * scale;
    shape.wash = TileRaster::premul(white(0.06));
    // The hole is shrunk to whole pixels inside the interior, so the children's area keeps its own
    // pixels.
    if (tile.nested) shape.hole = inner(scaled(interior(tile).translated(shift), scale));
    TileRaster::draw(image, shape);
}

const QStaticText& TreemapTilePainter::prepared(const QString& text, const QFont& font,
                                                int cache) const {
    QHash<QString, QStaticText>& texts = texts_[cache];
    auto found = texts.find(text);
    if (found == texts.end()) {
        // Names of earlier folders are dropped now and then rather than kept forever.
        if (texts.size() >= 4096) texts.clear();
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.setPerformanceHint(QStaticText::AggressiveCaching);
        prepared.prepare(QTransform(), font);
        found = texts.insert(text, prepared);
    }
    return *found;
}

std::optional<TreemapTilePainter::LabelRow>
TreemapTilePainter::labelRow(const TreemapRect& tile) const {
    const auto label = TreemapLabels::label(tile);
    if (!label) return std::nullopt;
    // Large names use the 12-point font and its own cache.
    const bool large = TreemapLabels::namePointSize(tile) >= 12;
    const QFont& nameFont = large ? largeNameFont_ : nameFont_;
    const QFontMetricsF& nameMetrics = large ? largeNameMetrics_ : nameMetrics_;

    const double top = tile.y + (tile.nested ? kLabelPadTopNested : kLabelPadTop);
    // The row is as tall as its tallest part, and the symbol, size and name are each centred on
    // the same line.
    const double rowHeight = std::max({nameMetrics.height(), sizeMetrics_.height(), kSymbolSize});
    const double centre = top + rowHeight / 2;
    const double left = tile.x + kLabelPadX;
    const double right = tile.x + tile.width - kLabelPadX;

    LabelRow row;
    row.symbolBox = QRectF(left, centre - kSymbolSize / 2, kSymbolSize, kSymbolSize);
    const std::string_view symbol = TreemapLabels::symbolName(*tile.node);
    row.symbol = QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size()));

    double nameRight = right;
    // The size is right-aligned and pushes the name's right edge left: a tile at x = 0, 200 wide,
    // with a size 40 wide puts the size at 154 and ends the name at 149, after it starts at 20.
    if (label->size) {
        const QStaticText& size = prepared(toQString(*label->size), sizeFont_, kSizeTexts);
        const double width = size.size().width();
        row.size = {true, size, kSizeTexts,
                    QPointF(right - width, centre - sizeMetrics_.height() / 2)};
        nameRight = right - width - kLabelSpacing;
    }

    // The name was cut by characters; a name of wide letters may still need the rest of
    // the row cut off.
    const double nameLeft = left + kSymbolSize + kLabelSpacing;
    const double room = nameRight - nameLeft;
    // With no room, the row keeps the symbol and any size but shows no name.
    if (room <= 0) return row;
    const int cache = large ? kLargeNameTexts : kNameTexts;
    const QString name = toQString(label->name);
    const QStaticText* text = &prepared(name, nameFont, cache);
    // The elided text is cached under its own string, in the same cache as the full name.
    if (text->size().width() > room)
        text = &prepared(nameMetrics.elidedText(name, Qt::ElideRight, room), nameFont, cache);
    row.name = {true, *text, cache, QPointF(nameLeft, centre - nameMetrics.height() / 2)};
    return row;
}

void TreemapTilePainter::drawLabel(QPainter& painter, const LabelRow& row) const {
    SymbolPainter::paint(painter, row.symbolBox, row.symbol, white(0.85));
    if (row.size.shown) {
        painter.setFont(sizeFont_);
        painter.setPen(white(0.9));
        painter.drawStaticText(row.size.topLeft, row.size.text);
    }
    if (row.name.shown) {
        // A part carries its cache index rather than a font, so the font is picked from that
        // index.
        painter.setFont(row.name.cache == kLargeNameTexts ? largeNameFont_ : nameFont_);
        painter.setPen(white(1));
        painter.drawStaticText(row.name.topLeft, row.name.text);
    }
}

void TreemapTilePainter::placeShadows(const LabelRow& row, double scale,
                                      std::vector<PlacedShadow>& into) const {
    // Cached shadows are in device pixels, so a new scale drops all of them; texts_ do not depend
    // on the scale and are kept.
    if (scale != shadowScale_) {
        for (QHash<QString, QImage>& shadows : shadows_)
            shadows.clear();
        shadowScale_ = scale;
    }
    const int pad = shadowPad(scale);
    const auto place = [&](QPointF topLeft, const QImage& shadow) {
        // The shadow is moved down in points, then scaled, then moved back by the margin: topLeft
        // (10, 20) at scale 2 gives (20, 42), and the image starts at (20 - pad, 42 - pad).
        const QPointF at = (topLeft + QPointF(0, kShadowDown)) * scale;
        into.push_back(
            {shadow, QRect(QPoint(qRound(at.x()) - pad, qRound(at.y()) - pad), shadow.size())});
    };
    const QSizeF symbolSize = row.symbolBox.size();
    // The symbol's shadow is keyed by the symbol's name in the symbol cache.
    place(row.symbolBox.topLeft(),
          shadowOf(row.symbol, kSymbols, symbolSize, scale, [&](QPainter& painter) {
              SymbolPainter::paint(painter, QRectF(QPointF(), symbolSize), row.symbol, Qt::black);
          }));
    for (const LabelPart* part : {&row.size, &row.name}) {
        if (!part->shown) continue;
        const QStaticText& text = part->text;
        const QFont& font = part->cache == kSizeTexts   ? sizeFont_
                            : part->cache == kNameTexts ? nameFont_
                                                        : largeNameFont_;
        place(part->topLeft,
              shadowOf(text.text(), part->cache, text.size(), scale, [&](QPainter& painter) {
                  painter.setFont(font);
                  painter.setPen(Qt::black);
                  painter.drawStaticText(QPointF(), text);
              }));
    }
}

const QImage& TreemapTilePainter::shadowOf(const QString& key, int cache, QSizeF size, double scale,
                                           const std::function<void(QPainter&)>& cast) const {
    QHash<QString, QImage>& shadows = shadows_[cache];
    auto found = shadows.find(key);
    // A hit ignores `size` and `scale`, since a change of scale has already emptied the caches.
    if (found != shadows.end()) return *found;
    // Clearing does not affect shadows already placed, as each PlacedShadow keeps its own QImage.
    if (shadows.size() >= kMostShadows) shadows.clear();
    const int pad = shadowPad(scale);
    // Text 40.3 points wide at scale 2 needs 81 pixels, plus the margin on both sides.
    QImage shadow(static_cast<int>(std::ceil(size.width() * scale)) + 2 * pad,
                  static_cast<int>(std::ceil(size.height() * scale)) + 2 * pad,
                  QImage::Format_Alpha8);
    // A new QImage's pixels are uninitialised, so they start at zero.
    shadow.fill(0);
    {
        QPainter painter(&shadow);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The margin is translated first, so `cast` draws in points from (0, 0) inside it.
        painter.translate(pad, pad);
        painter.scale(scale, scale);
        cast(painter);
    }
    // The shadow is blurred first, then its alpha is scaled by the opacity: 255 becomes
    // lround(178.5) = 179.
    SoftShadow::blurAlpha(shadow, kShadowRadius * scale);
    for (int y = 0; y < shadow.height(); ++y) {
        uchar* line = shadow.scanLine(y);
        for (int x = 0; x < shadow.width(); ++x)
            line[x] = static_cast<uchar>(std::lround(line[x] * kShadowOpacity));
    }
    // The reference points into the hash and lasts only until that cache next changes.
    return *shadows.insert(key, shadow);
}
