// SPDX-License-Identifier: MIT
#include "Views/Map/TreemapCanvas.hpp"

#include "App/Actions/NodeActions.hpp"
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/Map/NodeTint.hpp"
#include "Engine/Map/TooltipPlacement.hpp"
#include "Engine/Map/TreemapLabels.hpp"
#include "Engine/Map/TreemapSelect.hpp"
#include "Engine/Tree/Theme.hpp"
#include "Views/Map/TreemapCommands.hpp"
#include "Views/Map/TreemapHighlight.hpp"
#include "Views/Map/TreemapMarquee.hpp"

#include <QCursor>
#include <QDateTime>
#include <QLineF>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

namespace {

// Distance in item coordinates between press and pointer before a press becomes a marquee drag;
// moving 5 right and 5 down is about 7.07, so it stays a click.
constexpr double kMinDrag = 8;

// Over the tile layer, in this order.
constexpr double kHighlightZ = 1;
constexpr double kMarqueeZ = 2;
// The tooltip and menu overlays from createOverlays take this z, so they lie over both the hover
// highlight and the marquee.
constexpr double kTooltipZ = 3;

// Turns one QML map into a BloatFilter; a missing key reads as an empty string, an empty pattern
// list or false.
BloatFilter filterFrom(const QVariant& value) {
    const QVariantMap map = value.toMap();
    BloatFilter filter;
    filter.id = toStd(map.value("id").toString());
    filter.name = toStd(map.value("name").toString());
    for (const QString& pattern : map.value("patterns").toStringList())
        filter.patterns.push_back(toStd(pattern));
    filter.symbol = toStd(map.value("symbol").toString());
    filter.enabled = map.value("enabled").toBool();
    filter.skipScan = map.value("skipScan").toBool();
    return filter;
}

// The rectangle spanned by two corners given in any order, so width and height are never negative:
// (50,40) and (10,60) give x 10, y 40, 40 wide, 20 high.
QRectF normalised(const QPointF& a, const QPointF& b) {
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

// The highlight keeps a reference to tilePainter_, which is declared before highlight_ and so is
// constructed first.
TreemapCanvas::TreemapCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , highlight_(new TreemapHighlight(tilePainter_, this))
    , marquee_(new TreemapMarquee(this)) {
    setAntialiasing(true);
    setClip(true); // the tooltip never reaches past the canvas
    setAcceptHoverEvents(true);
    // Right presses are accepted too, for the context menu.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    highlight_->setZ(kHighlightZ);
    marquee_->setZ(kMarqueeZ);
}

TreemapCanvas::~TreemapCanvas() = default;

// Creates a session on first use and goes through setSession, so the new session gets the same
// connections and first recolor as one set from outside.
ScanSession& TreemapCanvas::session() {
    if (!session_) setSession(ScanSession::create(nullptr, nullptr));
    return *session_;
}

// Drops every connection from the old session to this canvas first. A selection change only
// redraws the layer and the hover look, while a tint input also recomputes the colours before the
// layer is redrawn.
void TreemapCanvas::setSession(ScanSession* session) {
    if (session_) disconnect(session_, nullptr, this, nullptr);
    session_ = session;
    if (!session) return;
    connect(session, &ScanSession::selectedChanged, this, [this] {
        invalidateTiles();
        refreshHover();
    });
    const auto tintInputs = [this] {
        recolor();
        invalidateTiles();
        refreshHover();
    };
    connect(session, &ScanSession::grewPathsChanged, this, tintInputs);
    connect(session, &ScanSession::heatmapChanged, this, tintInputs);
    // Does nothing while the layout is dirty; tiles() recolours once it lays out.
    recolor();
    invalidateTiles();
}

// Ensures a session exists before the overlays are made, since they bind to this canvas.
void TreemapCanvas::componentComplete() {
    QQuickPaintedItem::componentComplete();
    session();
    createOverlays();
}

// Needs a QML engine, so a canvas made in C++ gets no overlays. A file that fails to load logs its
// error and the other is still tried. Each overlay is owned by the canvas and, when it is an item,
// drawn as its child above the highlight and marquee.
void TreemapCanvas::createOverlays() {
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) return;
    for (const char* file : {"TreemapTooltip.qml", "TreemapMenu.qml"}) {
        QQmlComponent component(
            engine, QUrl(QStringLiteral("qrc:/Mervane/Views/Map/") + QLatin1String(file)));
        QObject* overlay = component.createWithInitialProperties(
            {{QStringLiteral("canvas"), QVariant::fromValue(this)}}, qmlContext(this));
        if (!overlay) {
            qWarning() << component.errorString();
            continue;
        }
        overlay->setParent(this);
        if (auto* item = qobject_cast<QQuickItem*>(overlay)) {
            item->setParentItem(this);
            item->setZ(kTooltipZ);
        }
    }
}

// ---------------------------------------------------------------- properties

void TreemapCanvas::setNode(const NodeRef& node) {
    // The same node does nothing. A new one drops any press or drag in progress and all pointer
    // state, because the stored tile indices belong to the old layout.
    if (node.ptr() == node_) return;
    if (dragging_ || pressAt_) ungrabMouse();
    endDrag();
    pressAt_.reset();
    pressTile_.reset();
    clearHover();
    mouse_ = {};
    node_ = node.ptr();
    invalidateLayout();
    emit nodeChanged();
}

// A list equal to the last one returns at once. The filters change tile colours, so the tints are
// rebuilt before the layer and the tooltip's tint.
void TreemapCanvas::setFilters(const QVariantList& filters) {
    if (filters == filterList_) return;
    filterList_ = filters;
    filters_.clear();
    for (const QVariant& filter : filters)
        filters_.push_back(filterFrom(filter));
    recolor();
    invalidateTiles();
    refreshHover();
    emit filtersChanged();
}

QString TreemapCanvas::hoverPathText() const {
    return hoverPath_ ? toQString(*hoverPath_) : QString();
}

QPointF TreemapCanvas::tooltipOrigin() const {
    const MapPoint origin = TooltipPlacement::origin({mouse_.x(), mouse_.y()}, width(), height());
    return {origin.x, origin.y};
}

// ---------------------------------------------------------------- layout and painting

void TreemapCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    // Only a size change needs a new layout; moving the item keeps its tiles, which are in its own
    // coordinates.
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size()) return;
    clearHover();
    invalidateLayout();
}

// Empties tiles, order and tints at once so no stored index reaches a stale tile; tiles() rebuilds
// them lazily.
void TreemapCanvas::invalidateLayout() {
    layoutDirty_ = true;
    tiles_.clear();
    drawOrder_.clear();
    tints_.clear();
    invalidateTiles();
}

// Without a node the tiles stay empty, yet the layout still counts.
const std::vector<TreemapRect>& TreemapCanvas::tiles() {
    if (!layoutDirty_) return tiles_;
    layoutDirty_ = false;
    if (node_) tiles_ = TreemapLayout::layout(*node_, {0, 0, width(), height()});
    ++layouts_;
    drawOrder_.resize(tiles_.size());
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        drawOrder_[i] = i;
    // A tile nested in another is drawn after it, over it.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [this](std::size_t a, std::size_t b) {
        return tiles_[a].depth < tiles_[b].depth;
    });
    // Must follow clearing layoutDirty_, which recolor checks.
    recolor();
    return tiles_;
}

// One tint per tile, at the tile's index in tiles_. Time is in whole seconds since the epoch and
// is taken once for all tiles.
void TreemapCanvas::recolor() {
    tints_.clear();
    if (layoutDirty_ || tiles_.empty()) return;
    ScanSession& s = session();
    const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch());
    tints_.reserve(tiles_.size());
    for (const TreemapRect& tile : tiles_)
        tints_.push_back(toQColor(
            NodeTint::color(*tile.node, filters_, s.grewPaths(), s.heatmap(), s.mapRoot(), now)));
}

// Only marks the layer and schedules a paint, so several calls before one paint draw the layer
// once.
void TreemapCanvas::invalidateTiles() {
    layerDirty_ = true;
    update();
}

void TreemapCanvas::paint(QPainter* painter) {
    // The horizontal scale of the device transform gives the pixel size: a 100.5-wide item at 1.5
    // needs ceil(150.75) = 151 pixels.
    const double scale = painter->deviceTransform().m11();
    const QSize pixels(static_cast<int>(std::ceil(width() * scale)),
                       static_cast<int>(std::ceil(height() * scale)));
    // A new size or device pixel ratio redraws the layer even when nothing else changed.
    if (layerDirty_ || layer_.size() != pixels || layerScale_ != scale) renderLayer(pixels, scale);
    // The layer is in device pixels: copied as it is.
    painter->save();
    painter->scale(1 / scale, 1 / scale);
    // Source copies the layer's pixels as they are, transparent ones included, without blending
    // them over what lies below.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPointF(0, 0), layer_);
    painter->restore();
}

// Calls tiles() first so tiles, order and tints match the current node and size. The image is only
// reallocated when its size changes. An empty size still clears the dirty flag, so it is not
// retried until something invalidates the layer.
void TreemapCanvas::renderLayer(QSize pixels, double scale) {
    ++tilePaints_;
    tiles();
    if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layerScale_ = scale;
    layerDirty_ = false;
    if (pixels.isEmpty()) return;

    tilePainter_.drawLayer(layer_, scale, tiles_, drawOrder_, tints_, session().selectedPaths());
}

// ---------------------------------------------------------------- hover

std::optional<std::size_t> TreemapCanvas::tileAt(const QPointF& point) {
    // May lay out first, through tiles().
    return TreemapSelect::topmostAt(tiles(), {point.x(), point.y()});
}

NodePtr TreemapCanvas::nodeOf(const TreemapRect& tile) const {
    return nodeIn(node_, *tile.node);
}

void TreemapCanvas::hoverEnterEvent(QHoverEvent* event) {
    track(event->position());
}

void TreemapCanvas::hoverMoveEvent(QHoverEvent* event) {
    track(event->position());
}

void TreemapCanvas::hoverLeaveEvent(QHoverEvent*) {
    clearHover();
}

// The pointer position is kept even while dragging; the hover only changes when the tile index
// does, so moving within one tile just moves the tooltip.
void TreemapCanvas::track(const QPointF& point) {
    mouse_ = point;
    if (dragging_) return;
    const auto index = tileAt(point);
    if (index != under_) moveOnto(index);
    if (hoverPath_) emit tooltipOriginChanged();
}

void TreemapCanvas::moveOnto(std::optional<std::size_t> to) {
    const std::optional<std::size_t> from = under_;
    under_ = to;
    // Entering first, then leaving: leaving a tile clears the hover only while it still
    // names that tile, so the tile entered keeps it.
    if (to) {
        const TreemapRect& tile = tiles_[*to];
        hoverPath_ = tile.id();
        session().setFocused(NodeRef(nodeOf(tile)));
        setCursor(Qt::PointingHandCursor);
    }
    // Only reached with a tile entered when its path differs from the one left, so only leaving
    // onto empty space clears the hover.
    if (from && hoverPath_ == tiles_[*from].id()) hoverPath_.reset();
    if (!to) unsetCursor();
    refreshHover();
}

void TreemapCanvas::clearHover() {
    // Signals only when something was hovered, so repeated leaves stay quiet.
    const bool had = hoverPath_.has_value() || under_.has_value();
    under_.reset();
    hoverPath_.reset();
    unsetCursor();
    if (had) refreshHover();
}

void TreemapCanvas::refreshHover() {
    // Finds the hovered tile by its path rather than its index, so the hover survives a relayout
    // or recolour that keeps the tile; dragging or a dirty layout hides it.
    std::optional<std::size_t> hovered;
    if (hoverPath_ && !dragging_ && !layoutDirty_)
        for (std::size_t i = 0; i < tiles_.size(); ++i)
            if (tiles_[i].id() == *hoverPath_) {
                hovered = i;
                break;
            }
    if (!hovered) {
        highlight_->hide();
        if (!tooltip_.isEmpty()) {
            tooltip_.clear();
            emit tooltipChanged();
        }
        emit hoverChanged();
        return;
    }
    const TreemapRect& tile = tiles_[*hovered];
    ScanSession& s = session();
    // Tints can lag behind the tiles; an invalid QColor stands in.
    const QColor tint = *hovered < tints_.size() ? tints_[*hovered] : QColor();
    // For a selected tile the highlight shows nothing, as its selected look is already in the
    // layer.
    highlight_->show(tile, tint, s.selectedPaths().count(tile.id()) != 0);

    const auto texts = TreemapLabels::tooltip(
        tile, s.heatmap(), static_cast<double>(QDateTime::currentSecsSinceEpoch()));
    const auto optional = [](const std::optional<std::string>& text) {
        return text ? toQString(*text) : QString();
    };
    tooltip_ = {{"name", toQString(texts.name)},  {"size", toQString(texts.size)},
                {"kind", toQString(texts.kind)},  {"share", optional(texts.share)},
                {"items", optional(texts.items)}, {"age", optional(texts.age)},
                {"path", toQString(texts.path)},  {"tint", tint}};
    emit tooltipChanged();
    emit hoverChanged();
    emit tooltipOriginChanged();
}

// ---------------------------------------------------------------- clicks and the marquee

void TreemapCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // A secondary press is accepted even over empty space or the remainder entry, where no menu is
    // asked for.
    if (event->button() == Qt::RightButton) {
        // Opening the menu changes neither the selection nor the focused node.
        if (const auto index = tileAt(at); index && !isRemainder(*tiles_[*index].node))
            emit menuRequested(NodeRef(nodeOf(tiles_[*index])), at);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Accepting the press takes the mouse grab, so the move and release events reach this item;
    // the tile under the press is kept to match the release.
    pressAt_ = at;
    pressTile_ = tileAt(at);
    event->accept();
}

void TreemapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_) return;
    const QPointF at = event->position();
    mouse_ = at;
    // Once started, the drag lasts even when the pointer comes back within kMinDrag of the press.
    if (!dragging_) {
        if (QLineF(*pressAt_, at).length() < kMinDrag) return;
        dragging_ = true;
        emit draggingChanged();
    }
    // No tile is highlighted and no tooltip shows while dragging.
    clearHover();
    marquee_->show(normalised(*pressAt_, at));
}

void TreemapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // The press is forgotten before the drag or click is handled, so a later move draws no
    // marquee.
    if (event->button() != Qt::LeftButton || !pressAt_) return;
    const QPointF start = *pressAt_;
    const QPointF at = event->position();
    pressAt_.reset();
    if (dragging_) {
        finishDrag(start, at, event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    const auto index = tileAt(at);
    // Press and release must land on the same tile; pressing on one tile and releasing on another
    // within kMinDrag does nothing.
    if (index && index == pressTile_) click(*index, event->modifiers());
}

// Losing the grab cancels a drag without selecting anything.
void TreemapCanvas::mouseUngrabEvent() {
    pressAt_.reset();
    endDrag();
}

// The node is focused before the remainder check, so the remainder can be focused but nothing else
// happens. Shift is tested before Ctrl, so Shift with Ctrl toggles the selection.
void TreemapCanvas::click(std::size_t index, Qt::KeyboardModifiers modifiers) {
    const NodePtr node = nodeOf(tiles_[index]);
    ScanSession& s = session();
    s.setFocused(NodeRef(node));
    if (isRemainder(*node)) return;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        s.toggleSelect(NodeRef(node));
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        s.addToQueue(NodeRef(node));
        s.flash(QStringLiteral("Queued ") + toQString(node->name));
    } else if (TreemapCommands::opensOnClick(*node)) {
        emit open(NodeRef(node));
    } else {
        // A file, an empty folder or a package whose contents were not mapped.
        NodeActions::shared().revealInFinder(node->path);
    }
}

void TreemapCanvas::finishDrag(const QPointF& start, const QPointF& end, bool additive) {
    const QRectF band = normalised(start, end);
    std::vector<NodePtr> nodes;
    for (const DiskNode* hit :
         TreemapSelect::hits(tiles(), {band.x(), band.y(), band.width(), band.height()}))
        nodes.push_back(nodeIn(node_, *hit));
    // The marquee is hidden and dragging ends before the selection changes.
    endDrag();
    // Also without hits: a plain drag over empty space clears the selection.
    session().selectNodeList(nodes, additive);
}

// Hides the marquee every time, but signals only when a drag was running.
void TreemapCanvas::endDrag() {
    marquee_->hide();
    if (!dragging_) return;
    dragging_ = false;
    emit draggingChanged();
}

// ---------------------------------------------------------------- context menu

QVariantList TreemapCanvas::menuEntries(const NodeRef& node) const {
    return TreemapCommands::entries(node);
}

// The host's callbacks only emit signals: "open" leads to open, and "trash" to menu.
void TreemapCanvas::runMenuCommand(const QString& command, const NodeRef& node) {
    TreemapCommands::run(
        command, node, session(),
        {[this](const NodeRef& n) { emit open(n); }, [this](const NodeRef& n) { emit menu(n); }});
}
