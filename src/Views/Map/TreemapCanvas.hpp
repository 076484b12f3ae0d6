// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"
#include "Engine/Map/TreemapLayout.hpp"
#include "Engine/Scan/BloatFilter.hpp"
#include "Views/Map/TreemapTilePainter.hpp"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>
#include <vector>

class ScanSession;
class TreemapHighlight;
class TreemapMarquee;

// The interactive treemap of the folder on screen. It lays `node` out to its own size and
// draws the tiles once into its painted layer; the hover look, the marquee and the
// tooltip lie over that layer, so pointer moves neither lay out nor repaint it (only a
// new folder, size, selection or tint input does).
//
// Pointing at a tile focuses its node in the session. A click on a tile focuses it, then:
// with Shift toggles it in the selection, with Ctrl queues it for cleanup and says so,
// else opens a folder with children (`open`) or reveals anything else in the file
// manager. A drag of 8 points or more draws a marquee that selects the innermost tiles
// it touches when released (added to the selection with Shift). A secondary click asks
// for the tile's context menu (`menuRequested`); its "Move to Trash" emits `menu`.
// The scanner's remainder entry ("+ N more") is no item on disk: it can be pointed at,
// but no click, marquee or menu acts on it.
//
// QML: `TreemapCanvas { node: ScanSession.current; filters: ScanSession.filters;
// onOpen: (node) => ScanSession.open(node); onMenu: (node) => ScanSession.menuNode = node }`.
// Made through QML, the canvas adds its tooltip and context menu (TreemapTooltip.qml,
// TreemapMenu.qml) as children. Main thread only.
class TreemapCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(NodeRef node READ node WRITE setNode NOTIFY nodeChanged)
    Q_PROPERTY(QVariantList filters READ filters WRITE setFilters NOTIFY filtersChanged)
    // The path of the tile under the pointer; empty while none is, or while dragging.
    Q_PROPERTY(QString hoverPath READ hoverPathText NOTIFY hoverChanged)
    Q_PROPERTY(bool tooltipShown READ tooltipShown NOTIFY hoverChanged)
    // The tooltip's texts: name, size, kind, share, items, age, path (the last four empty
    // when the tooltip leaves them out) and tint (the tile's colour).
    Q_PROPERTY(QVariantMap tooltip READ tooltip NOTIFY tooltipChanged)
    Q_PROPERTY(QPointF tooltipOrigin READ tooltipOrigin NOTIFY tooltipOriginChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    explicit TreemapCanvas(QQuickItem* parent = nullptr);
    ~TreemapCanvas() override;

    NodeRef node() const { return NodeRef(node_); }
    void setNode(const NodeRef& node);
    QVariantList filters() const { return filterList_; }
    void setFilters(const QVariantList& filters);
    QString hoverPathText() const;
    bool tooltipShown() const { return hoverPath_.has_value(); }
    QVariantMap tooltip() const { return tooltip_; }
    QPointF tooltipOrigin() const;
    bool dragging() const { return dragging_; }

    // The context menu's commands above its divider, for `node`, in order: maps of
    // `command` and `text` ("Open folder" only for a folder with children). Empty for the
    // remainder entry, whose menu offers nothing. "Move to Trash" (command "trash") comes
    // after the divider, always.
    Q_INVOKABLE QVariantList menuEntries(const NodeRef& node) const;
    // Runs one menu command on `node` alone; nothing for the remainder entry.
    Q_INVOKABLE void runMenuCommand(const QString& command, const NodeRef& node);

    // The session it reads and changes; the shared one unless set.
    void setSession(ScanSession* session);
    // The tiles of the current layout, in layout order; lays out first when the folder or
    // the size changed since.
    const std::vector<TreemapRect>& tiles();
    // Draws the tile layer afresh at the next paint.
    void invalidateTiles();
    // Counts for tests and the benchmark: layouts made and drawings of the tile layer.
    int layoutCount() const { return layouts_; }
    int tilePaintCount() const { return tilePaints_; }
    TreemapHighlight& highlight() const { return *highlight_; }
    TreemapMarquee& marquee() const { return *marquee_; }

    void paint(QPainter* painter) override;

signals:
    void nodeChanged();
    void filtersChanged();
    void hoverChanged();
    void tooltipChanged();
    void tooltipOriginChanged();
    void draggingChanged();
    // Drill into `node`, a folder with children.
    void open(const NodeRef& node);
    // The context menu's "Move to Trash" for `node`: the host shows its action dialog.
    void menu(const NodeRef& node);
    // A secondary click on the tile of `node` at `position` (canvas coordinates).
    void menuRequested(const NodeRef& node, const QPointF& position);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    ScanSession& session();
    void invalidateLayout();
    void recolor();
    void createOverlays();
    void renderLayer(QSize pixels, double scale);
    std::optional<std::size_t> tileAt(const QPointF& point);
    NodePtr nodeOf(const TreemapRect& tile) const;
    void track(const QPointF& point);
    // The pointer passed from the tile `from` onto the tile `to` (either may be none).
    void moveOnto(std::optional<std::size_t> to);
    void clearHover();
    void refreshHover();
    void click(std::size_t index, Qt::KeyboardModifiers modifiers);
    void finishDrag(const QPointF& start, const QPointF& end, bool additive);
    void endDrag();

    QPointer<ScanSession> session_;
    NodePtr node_;
    QVariantList filterList_;
    std::vector<BloatFilter> filters_;
    TreemapTilePainter tilePainter_;
    TreemapHighlight* highlight_;
    TreemapMarquee* marquee_;

    // The layout of node_ at the current size, its drawing order (by depth, stable) and
    // the tiles' colours, made together.
    std::vector<TreemapRect> tiles_;
    std::vector<std::size_t> drawOrder_;
    std::vector<QColor> tints_;
    bool layoutDirty_ = true;
    // The tile layer in device pixels, drawn when the tiles, their looks or the size
    // change, and copied to the item on every paint.
    QImage layer_;
    double layerScale_ = 0;
    bool layerDirty_ = true;
    int layouts_ = 0;
    int tilePaints_ = 0;

    // Pointer state, reset with every new folder.
    QPointF mouse_;
    std::optional<std::size_t> under_;     // the tile the pointer is over
    std::optional<std::string> hoverPath_; // the tile shown as hovered
    std::optional<QPointF> pressAt_;       // left button down here, not yet released
    std::optional<std::size_t> pressTile_;
    bool dragging_ = false;
    QVariantMap tooltip_;
};
