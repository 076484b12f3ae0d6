// SPDX-License-Identifier: MIT
#include "Views/Map/TreemapTilePainter.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Map/TreemapLabels.hpp"
#include "Engine/Tree/Theme.hpp"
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
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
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
    const QRectF s = scaled(r, scale);
    const QPointF topLeft(std::round(s.left()), std::round(s.top()));
    return QRectF(topLeft, QPointF(std::round(s.right()), std::round(s.bottom())));
}

// The whole pixels inside `r`.
QRect inner(const QRectF& r) {
    return QRect(
        QPoint(static_cast<int>(std::ceil(r.left())), static_cast<int>(std::ceil(r.top()))),
        QPoint(static_cast<int>(std::floor(r.right())) - 1,
               static_cast<int>(std::floor(r.bottom())) - 1));
}

// Text in white over a soft dark shadow one point below it.
void shadowedText(QPainter& painter, const QPointF& topLeft, const QStaticText& text,
                  double opacity) {
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.drawStaticText(topLeft + QPointF(0, 1), text);
    painter.setPen(white(opacity));
    painter.drawStaticText(topLeft, text);
}

} // namespace

TreemapTilePainter::TreemapTilePainter()
    : nameFont_(pointFont(QGuiApplication::font(), 11, QFont::DemiBold))
    , largeNameFont_(pointFont(QGuiApplication::font(), 12, QFont::DemiBold))
    , sizeFont_(pointFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 10, QFont::Bold))
    , nameMetrics_(nameFont_)
    , largeNameMetrics_(largeNameFont_)
    , sizeMetrics_(sizeFont_) {}

double TreemapTilePainter::cornerRadius(const TreemapRect& tile) {
    const double radius = tile.depth == 0 ? 8 : 5;
    return std::min(radius, std::min(tile.width, tile.height) / 2);
}

QRectF TreemapTilePainter::interior(const TreemapRect& tile) {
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
    if (layer.isNull()) return;
    const QRectF bounds(0, 0, layer.width(), layer.height());
    const QColor background = toQColor(Theme::bg);

    // Each tile lies on the background and the interiors of the folders it is nested in,
    // which TileRaster then paints under it without reading the layer back.
    std::vector<TileRaster::Shape> shapes;
    shapes.reserve(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        shapes.push_back(shape(tiles[i], tints[i], selected.count(tiles[i].id()) != 0, scale));
    std::unordered_map<std::string_view, std::size_t> nestedAt;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].nested) nestedAt.emplace(tiles[i].id(), i);
    std::vector<TileRaster::Backdrop> backdrops(tiles.size());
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

    // The tiles in bands of rows on a few threads at once: each band gets exactly the
    // pixels one pass would give it, and a full layer of 500 tiles stays within a frame.
    // Each thread takes every n-th of 4n bands, as the large tiles lie towards the top.
    const TileRaster::Target target(layer);
    const QRgb fill = qPremultiply(background.rgba());
    const int threads = drawingThreads(target.height);
    const int bands = threads == 1 ? 1 : 4 * threads;
    const auto bandStart = [&](int band) { return target.height * band / bands; };
    const auto drawBands = [&](int first) {
        for (int band = first; band < bands; band += threads) {
            const int top = bandStart(band), end = bandStart(band + 1);
            for (int y = top; y < end; ++y)
                std::fill_n(target.line(y), target.width, fill);
            for (const std::size_t i : order)
                TileRaster::draw(target, shapes[i], top, end);
        }
    };
    std::vector<std::thread> helpers;
    for (int thread = 1; thread < threads; ++thread) {
        try {
            helpers.emplace_back(drawBands, thread);
        } catch (const std::system_error&) {
            drawBands(thread); // no thread to spare: this one draws those bands too
        }
    }
    drawBands(0);
    for (std::thread& helper : helpers)
        helper.join();
    {
        QPainter labels(&layer);
        labels.setRenderHint(QPainter::TextAntialiasing);
        labels.scale(scale, scale);
        for (const std::size_t i : order)
            drawLabel(labels, tiles[i]);
    }

    // The frame over everything; a selected tile's glow never spills past its corners.
    TileRaster::Shape frame;
    frame.rect = bounds;
    frame.radius = kCornerRadius * scale;
    frame.outline = TileRaster::premul(QColor::fromRgbF(1, 1, 1, kFrameOpacity));
    frame.outlineWidth = scale;
    TileRaster::draw(layer, frame);
    TileRaster::clipToRoundedRect(layer, bounds, kCornerRadius * scale);
}

TileRaster::Shape TreemapTilePainter::shape(const TreemapRect& tile, const QColor& tint,
                                            bool selected, double scale) {
    TileRaster::Shape shape;
    shape.rect = snapped(QRectF(tile.x, tile.y, tile.width, tile.height), scale);
    shape.radius = cornerRadius(tile) * scale;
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
    const QPointF shift = -origin;
    TileRaster::Shape shape;
    shape.rect = snapped(QRectF(tile.x, tile.y, tile.width, tile.height).translated(shift), scale);
    shape.radius = cornerRadius(tile) * scale;
    shape.outline = TileRaster::premul(white(0.7));
    shape.outlineWidth = 2 * scale;
    shape.glow = TileRaster::premul(tint, 0.6);
    shape.glowSigma = kGlowSigma * scale;
    shape.wash = TileRaster::premul(white(0.06));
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

void TreemapTilePainter::drawLabel(QPainter& painter, const TreemapRect& tile) const {
    const auto label = TreemapLabels::label(tile);
    if (!label) return;
    const bool large = TreemapLabels::namePointSize(tile) >= 12;
    const QFont& nameFont = large ? largeNameFont_ : nameFont_;
    const QFontMetricsF& nameMetrics = large ? largeNameMetrics_ : nameMetrics_;

    const double top = tile.y + (tile.nested ? kLabelPadTopNested : kLabelPadTop);
    const double rowHeight = std::max({nameMetrics.height(), sizeMetrics_.height(), kSymbolSize});
    const double centre = top + rowHeight / 2;
    const double left = tile.x + kLabelPadX;
    const double right = tile.x + tile.width - kLabelPadX;

    drawSymbol(painter, QRectF(left, centre - kSymbolSize / 2, kSymbolSize, kSymbolSize),
               *tile.node);

    double nameRight = right;
    if (label->size) {
        const QStaticText& size = prepared(toQString(*label->size), sizeFont_, kSizeTexts);
        const double width = size.size().width();
        painter.setFont(sizeFont_);
        shadowedText(painter, QPointF(right - width, centre - sizeMetrics_.height() / 2), size,
                     0.9);
        nameRight = right - width - kLabelSpacing;
    }

    // The name was cut by characters; a name of wide letters may still need the rest of
    // the row cut off.
    const double nameLeft = left + kSymbolSize + kLabelSpacing;
    const double room = nameRight - nameLeft;
    if (room <= 0) return;
    const int cache = large ? kLargeNameTexts : kNameTexts;
    const QString name = toQString(label->name);
    const QStaticText* text = &prepared(name, nameFont, cache);
    if (text->size().width() > room)
        text = &prepared(nameMetrics.elidedText(name, Qt::ElideRight, room), nameFont, cache);
    painter.setFont(nameFont);
    shadowedText(painter, QPointF(nameLeft, centre - nameMetrics.height() / 2), *text, 1.0);
}

void TreemapTilePainter::drawSymbol(QPainter& painter, const QRectF& box,
                                    const DiskNode& node) const {
    const std::string_view name = TreemapLabels::symbolName(node);
    SymbolPainter::paint(painter, box,
                         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                         white(0.85));
}
