// SPDX-License-Identifier: MIT
// The treemap canvas driven by real mouse events in an offscreen window.
#include "Views/Map/TreemapCanvas.hpp"
#include "App/Preview/QuickLook.hpp"
#include "App/Session/ScanSession.hpp"
#include "Views/Map/TreemapHighlight.hpp"
#include "Views/Map/TreemapMarquee.hpp"

#include "support/IsolatedHome.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/TempDir.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QtTest>
#include <functional>
#include <memory>

// Imports the static QML plugins so that kWindow's "import Mervane.App" and "import Mervane.Views"
// resolve.
Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

namespace {

// Where the canvas sits in its window, so the pointer can leave it.
constexpr QPoint kOffset{50, 50};

// A fixed modification time makes the heatmap tooltip's age read in years.
DiskNode file(const std::string& dir, const std::string& name, std::int64_t size,
              FileKind kind = FileKind::other) {
    return DiskNode{name, dir + "/" + name, size, false, kind, {}, 1.6e9};
}

DiskNode folder(const std::string& dir, const std::string& name, std::int64_t size,
                std::vector<DiskNode> children) {
    return DiskNode{name, dir + "/" + name, size, true, FileKind::folder, std::move(children),
                    1.6e9};
}

// A mapped folder whose items exist on disk (small files; the sizes are the map's own):
//   Big/ (inner.bin, Sub/ (s1.bin, s2.bin), tail.bin), f1.bin (12.5 % of the folder),
//   f2.bin, f3.bin, Empty/ (nothing mapped), Pkg.app (a collapsed package), the
//   remainder entry "+ 3 more" at __rest__ (a real file of that name lies there), and
//   Trio/ (a.bin, b.bin, c.bin and its own remainder entry).
DiskNode makeTree(const std::string& d) {
    // The items exist on disk so that reveal, open, zip and trash have real targets. Empty gets a
    // ".keep" file so the folder exists while the map gives it no children.
    for (const char* path :
         {"Big/inner.bin", "Big/Sub/s1.bin", "Big/Sub/s2.bin", "Big/tail.bin", "f1.bin", "f2.bin",
          "f3.bin", "Pkg.app/x", "__rest__", "Trio/a.bin", "Trio/b.bin", "Trio/c.bin"})
        Fixture::writeText(d + "/" + path, "x");
    Fixture::writeText(d + "/Empty/.keep", "");
    // Sub's 160 is 100 + 60, and Big's 400 is 160 + 160 + 80.
    DiskNode sub =
        folder(d + "/Big", "Sub", 160,
               {file(d + "/Big/Sub", "s1.bin", 100), file(d + "/Big/Sub", "s2.bin", 60)});
    DiskNode big = folder(
        d, "Big", 400,
        {file(d + "/Big", "inner.bin", 160), std::move(sub), file(d + "/Big", "tail.bin", 80)});
    DiskNode trio =
        folder(d, "Trio", 90,
               {file(d + "/Trio", "a.bin", 40), file(d + "/Trio", "b.bin", 25),
                file(d + "/Trio", "c.bin", 15),
                DiskNode{"+ 2 more", d + "/Trio/__rest__", 10, false, FileKind::other, {}, {}}});
    DiskNode pkg{"Pkg.app", d + "/Pkg.app", 45, true, FileKind::app, {}, 1.6e9};
    DiskNode empty{"Empty", d + "/Empty", 40, true, FileKind::folder, {}, 1.6e9};
    DiskNode rest{"+ 3 more", d + "/__rest__", 50, false, FileKind::other, {}, {}};
    std::vector<DiskNode> children;
    children.push_back(std::move(big));
    children.push_back(file(d, "f1.bin", 125));
    children.push_back(file(d, "f2.bin", 120));
    children.push_back(file(d, "f3.bin", 110));
    children.push_back(std::move(trio));
    children.push_back(std::move(rest));
    children.push_back(std::move(pkg));
    children.push_back(std::move(empty));
    // The root is named after the last component of its path.
    const std::string name = d.substr(d.rfind('/') + 1);
    return DiskNode{name, d, 1000, true, FileKind::folder, std::move(children), 1.6e9};
}

// The canvas's x and y of 50 must match kOffset. The 900 by 700 window leaves a margin where the
// pointer is off the canvas. onMenu stores the node in ScanSession.menuNode, which the "Move to
// Trash" check reads.
const char* kWindow = R"(
import QtQuick
import QtQuick.Window
import Mervane.App
import Mervane.Views

Window {
    width: 900
    height: 700
    visible: true
    TreemapCanvas {
        objectName: "canvas"
        x: 50
        y: 50
        width: 800
        height: 600
        filters: ScanSession.filters
        onMenu: (node) => ScanSession.menuNode = node
    }
}
)";

} // namespace

class TreemapCanvasTest : public QObject {
    Q_OBJECT

    IsolatedHome home_;
    TempDir support_;
    TempDir tree_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    std::unique_ptr<ScanSession> session_;
    NodePtr root_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    TreemapCanvas* canvas_ = nullptr;

    // Searches the mapped tree depth first by absolute path. An unknown path ends the whole run
    // through qFatal.
    NodePtr node(const std::string& relative) const {
        const std::string path = tree_.path() + "/" + relative;
        std::vector<const DiskNode*> pending{root_.get()};
        while (!pending.empty()) {
            const DiskNode* n = pending.back();
            pending.pop_back();
            if (n->path == path) return nodeIn(root_, *n);
            for (const DiskNode& child : n->children)
                pending.push_back(&child);
        }
        qFatal("no node %s", path.c_str());
    }
    // Looks among the canvas's current tiles only, so the node must be laid out in what is shown.
    const TreemapRect& tile(const std::string& relative) {
        const std::string path = tree_.path() + "/" + relative;
        for (const TreemapRect& t : canvas_->tiles())
            if (t.id() == path) return t;
        qFatal("no tile %s", path.c_str());
    }
    // A point of the tile in window coordinates: its centre, or `dx`, `dy` in from its
    // top-left corner (a nested folder's header band).
    QPoint at(const std::string& relative, int dx = -1, int dy = -1) {
        const TreemapRect& t = tile(relative);
        const QPointF inside =
            dx < 0 ? QPointF(t.x + t.width / 2, t.y + t.height / 2) : QPointF(t.x + dx, t.y + dy);
        return inside.toPoint() + kOffset;
    }
    // An empty path shows the root.
    void show(const std::string& relative) {
        canvas_->setNode(NodeRef(relative.empty() ? root_ : node(relative)));
    }
    QString path(const std::string& relative) const {
        return QString::fromStdString(tree_.path() + "/" + relative);
    }
    QString focused() const {
        return session_->focusedNode() ? QString::fromStdString(session_->focusedNode()->path)
                                       : QString();
    }
    QStringList selection() const {
        QStringList paths;
        for (const NodePtr& n : session_->selection())
            paths.append(QString::fromStdString(n->path));
        return paths;
    }
    QObject* overlay(const char* name) const {
        return canvas_->findChild<QObject*>(QString::fromLatin1(name));
    }
    // A hidden line reads as an empty string, the same as a missing one, so comparing with
    // QString() checks that a line is not shown.
    QString tooltipText(const char* name) const {
        QObject* text = overlay("treemapTooltip")->findChild<QObject*>(QString::fromLatin1(name));
        return text && text->property("visible").toBool() ? text->property("text").toString()
                                                          : QString();
    }
    // Counts the visible children of tooltipLines.
    int visibleTooltipLines() const {
        int count = 0;
        const auto* lines =
            overlay("treemapTooltip")->findChild<QQuickItem*>(QStringLiteral("tooltipLines"));
        for (const QQuickItem* line : lines->childItems())
            count += line->isVisible() ? 1 : 0;
        return count;
    }
    QStringList menuTexts() const {
        QObject* menu = overlay("treemapMenu");
        QStringList texts;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, i));
            texts.append(item->property("text").toString()); // a divider has no text
        }
        return texts;
    }
    // The right click must leave the menu opened. The polish wait follows for the reason given
    // below.
    void openMenu(QPoint point) {
        QTest::mouseClick(window_.get(), Qt::RightButton, {}, point);
        QTRY_VERIFY(overlay("treemapMenu")->property("opened").toBool());
        // The menu places its items when the window is next polished; a click before that
        // misses them.
        QVERIFY(QQuickTest::qWaitForPolish(window_.get()));
    }
    // Clicks the centre of the first item with that text, mapped into window coordinates, then
    // waits for the menu to close. Without a match the test fails.
    void chooseMenuItem(const QString& text) {
        QObject* menu = overlay("treemapMenu");
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, i));
            if (item->property("text").toString() != text) continue;
            QTest::mouseClick(
                window_.get(), Qt::LeftButton, {},
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            QTRY_VERIFY(!menu->property("visible").toBool());
            return;
        }
        QFAIL(qPrintable("no menu item " + text));
    }
    // One move lies between press and release. The modifiers go only on the release, which is what
    // the Shift cases rely on.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window_.get(), to);
        QTest::mouseRelease(window_.get(), Qt::LeftButton, modifiers, to);
    }

private slots:
    // toastMs is long so no toast expires during the checks. The session is made shared before the
    // window is created, whose QML reads ScanSession.filters and writes ScanSession.menuNode.
    void initTestCase() {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        SessionConfig config;
        config.defaults = &defaults_;
        config.supportDir = support_.path();
        config.services = &services_;
        config.toastMs = 60000;
        session_ = std::make_unique<ScanSession>(config);
        session_->waitForIdle();
        ScanSession::setShared(session_.get());
        root_ = shareTree(makeTree(tree_.path()));

        QQmlComponent component(&engine_);
        component.setData(kWindow, QUrl());
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window_, qPrintable(component.errorString()));
        canvas_ = window_->findChild<TreemapCanvas*>(QStringLiteral("canvas"));
        QVERIFY(canvas_);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Each test starts at the root with no selection, queue, heatmap or focus. The pointer is
    // parked at (10, 10), outside the canvas, and recorded reveals are cleared.
    void init() {
        show("");
        session_->selectNodeList({}, false);
        session_->clearQueue();
        session_->setHeatmap(false);
        session_->setFocused(NodeRef());
        QTest::mouseMove(window_.get(), QPoint(10, 10));
        services_.revealed.clear();
    }

    // The window goes first, while the shared session it refers to still exists.
    void cleanupTestCase() {
        window_.reset();
        ScanSession::setShared(nullptr);
        session_.reset();
    }

    void nestedHoverFocusesTheInnerTileAndLeavingKeepsTheFocus() {
        window_->grabWindow(); // the tile layer is painted
        // The counts are taken after a first paint, so the hovering below is measured alone.
        const int layouts = canvas_->layoutCount();
        const int paints = canvas_->tilePaintCount();

        // Hovering a nested folder's header band names the folder. Moving inside its area names
        // the innermost child.
        QTest::mouseMove(window_.get(), at("Big", 10, 6)); // the folder's header band
        QCOMPARE(canvas_->hoverPathText(), path("Big"));
        QCOMPARE(focused(), path("Big"));
        QTest::mouseMove(window_.get(), at("Big/inner.bin"));
        QCOMPARE(canvas_->hoverPathText(), path("Big/inner.bin"));
        QCOMPARE(focused(), path("Big/inner.bin"));
        QVERIFY(canvas_->highlight().isShown());
        const TreemapRect& inner = tile("Big/inner.bin");
        const QRectF around(canvas_->highlight().position(), canvas_->highlight().size());
        QVERIFY(around.contains(QRectF(inner.x, inner.y, inner.width, inner.height)));
        QVERIFY(canvas_->tooltipShown());
        QCOMPARE(tooltipText("tooltipName"), QStringLiteral("inner.bin"));

        // Within the tile, then into the nested Sub's own child.
        QTest::mouseMove(window_.get(), at("Big/inner.bin") + QPoint(3, 2));
        QCOMPARE(canvas_->hoverPathText(), path("Big/inner.bin"));
        QTest::mouseMove(window_.get(), at("Big/Sub/s1.bin"));
        QCOMPARE(focused(), path("Big/Sub/s1.bin"));

        // Leaving the canvas hides the tooltip and the highlight, but the last focused node stays.
        QTest::mouseMove(window_.get(), QPoint(20, 20)); // out of the canvas
        QVERIFY(!canvas_->tooltipShown());
        QVERIFY(!canvas_->highlight().isVisible());
        QCOMPARE(focused(), path("Big/Sub/s1.bin"));
        QVERIFY(!overlay("treemapTooltip")->property("visible").toBool());

        // Pointer moves neither laid out nor repainted the tile layer.
        window_->grabWindow();
        // Layout and tile paint counts are unchanged after all the hovering.
        QCOMPARE(canvas_->layoutCount(), layouts);
        QCOMPARE(canvas_->tilePaintCount(), paints);
    }

    void dragStartsAtEightPointsAndHidesTheHover() {
        const QPoint start = at("f1.bin");
        QTest::mouseMove(window_.get(), start);
        QVERIFY(canvas_->tooltipShown());
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, start);
        // A 7-point move is still a press with the tooltip shown. At 8 points the marquee starts,
        // and the hover and tooltip clear.
        QTest::mouseMove(window_.get(), start + QPoint(7, 0));
        QVERIFY(!canvas_->dragging());
        QVERIFY(canvas_->tooltipShown());
        QTest::mouseMove(window_.get(), start + QPoint(8, 0));
        QVERIFY(canvas_->dragging());
        QVERIFY(canvas_->marquee().isVisible());
        QVERIFY(!canvas_->tooltipShown() && !canvas_->highlight().isVisible());
        QCOMPARE(canvas_->hoverPathText(), QString());
        QTest::mouseMove(window_.get(), start + QPoint(20, 20));
        // The band is in canvas coordinates, hence the subtraction of kOffset.
        QCOMPARE(canvas_->marquee().band(), QRectF(QPointF(start - kOffset), QSizeF(20, 20)));
        QVERIFY(!canvas_->tooltipShown());
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, start + QPoint(20, 20));
        QVERIFY(!canvas_->dragging() && !canvas_->marquee().isVisible());
        // The 20 by 20 band touches only f1, so it replaces the empty selection with f1.
        QCOMPARE(selection(), QStringList{path("f1.bin")});

        // A release before 8 points is a click, not a marquee.
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, start);
        QTest::mouseMove(window_.get(), start + QPoint(5, 5));
        QTest::mouseRelease(window_.get(), Qt::LeftButton, Qt::ShiftModifier, start + QPoint(5, 5));
        QVERIFY(selection().isEmpty()); // Shift-click toggled f1 out
    }

    void marqueeSelectsInLayoutOrderAndSkipsTheRemainder() {
        show("Trio");
        QTest::mouseMove(window_.get(), QPoint(10, 10));
        const QStringList trio{path("Trio/a.bin"), path("Trio/b.bin"), path("Trio/c.bin")};
        QStringList layoutOrder;
        // Laid out without the remainder entry, the tiles come in the order a, b, c.
        for (const TreemapRect& t : canvas_->tiles())
            if (!isRemainder(*t.node)) layoutOrder.append(QString::fromStdString(t.id()));
        QCOMPARE(layoutOrder, trio);

        session_->selectNodeList({node("f1.bin")}, false);
        // A band over the whole canvas replaces the earlier f1 selection, skips the remainder and
        // focuses the last hit in layout order.
        drag(kOffset + QPoint(2, 2), kOffset + QPoint(798, 598));
        QCOMPARE(selection(), trio);
        QCOMPARE(focused(), trio.last());

        session_->selectNodeList({node("f1.bin")}, false);
        // With Shift the hits are appended after the existing f1.
        drag(kOffset + QPoint(2, 2), kOffset + QPoint(798, 598), Qt::ShiftModifier);
        QCOMPARE(selection(), QStringList{path("f1.bin")} + trio);
    }

    void marqueeOverAFoldersBandAndItsRemainderSelectsTheFolder() {
        // Duo/ holds its remainder entry, laid out first right under Duo's header band,
        // and one file below it.
        const std::string d = tree_.path() + "/Pair";
        DiskNode duo =
            folder(d, "Duo", 600,
                   {DiskNode{"+ 30 more", d + "/Duo/__rest__", 400, false, FileKind::other, {}, {}},
                    file(d + "/Duo", "x.bin", 200)});
        const NodePtr pair = shareTree(DiskNode{"Pair",
                                                d,
                                                1000,
                                                true,
                                                FileKind::folder,
                                                {std::move(duo), file(d, "y.bin", 400)},
                                                1.6e9});
        canvas_->setNode(NodeRef(pair));
        const TreemapRect& outer = tile("Pair/Duo");
        const TreemapRect& rest = tile("Pair/Duo/__rest__");
        const TreemapRect& x = tile("Pair/Duo/x.bin");
        QVERIFY(outer.nested);
        // The band runs from Duo's header down to the middle of the remainder tile, and the check
        // confirms it misses x.bin, so only Duo's band and the remainder are hit.
        const QRectF band(rest.x + 2, outer.y + 3, rest.width - 4,
                          rest.y + rest.height / 2 - outer.y - 3);
        QVERIFY(!band.intersects(QRectF(x.x, x.y, x.width, x.height)));

        // Up from the remainder to the band, so the pointer rests on Duo when released.
        session_->selectNodeList({node("f1.bin")}, false);
        // The remainder selects nothing, so Duo alone is selected. Dragging upward ends on the
        // header, where Duo is focused.
        drag(band.bottomRight().toPoint() + kOffset, band.topLeft().toPoint() + kOffset);
        QCOMPARE(selection(), QStringList{path("Pair/Duo")});
        QCOMPARE(focused(), path("Pair/Duo"));
    }

    void marqueeWithoutHitsClearsUnlessShiftIsHeld() {
        session_->selectNodeList({node("f1.bin"), node("f2.bin")}, false);
        const QPoint start = at("f3.bin");
        // Ten points across is enough for a marquee, yet this one hits no tile.
        drag(start, start + QPoint(10, 2), Qt::ShiftModifier); // under 4 points high
        QCOMPARE(selection().size(), 2);
        drag(start, start + QPoint(10, 2));
        QVERIFY(selection().isEmpty());
    }

    void clicksFollowTheModifiers() {
        QSignalSpy opened(canvas_, &TreemapCanvas::open);
        QSignalSpy toasts(session_.get(), &ScanSession::toastChanged);

        // Shift-click toggles the tile into the selection and focuses it.
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ShiftModifier, at("f1.bin"));
        QCOMPARE(selection(), QStringList{path("f1.bin")});
        QCOMPARE(focused(), path("f1.bin"));
        // Adding Ctrl to Shift still only selects and queues nothing. The next Shift-click on f1
        // toggles it out again.
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                          at("f2.bin"));
        QCOMPARE(selection(), (QStringList{path("f1.bin"), path("f2.bin")}));
        QVERIFY(session_->queueNodes().empty());
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ShiftModifier, at("f1.bin"));
        QCOMPARE(selection(), QStringList{path("f2.bin")});

        for (int round = 0; round < 2; ++round) {
            // A second Ctrl-click on the queued f3 leaves one queued node but shows the toast
            // again, so the toast count grows each round.
            QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ControlModifier, at("f3.bin"));
            QCOMPARE(session_->queueNodes().size(), std::size_t{1});
            QCOMPARE(toasts.size(), round + 1);
            QCOMPARE(session_->toast(), std::optional<QString>("Queued f3.bin"));
        }
        QVERIFY(session_->queueOpen());
        QCOMPARE(focused(), path("f3.bin"));
        QVERIFY(opened.isEmpty());

        // Plain clicks: a folder with children opens, at any depth; nothing else does.
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at("Big", 10, 6));
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at("Big/Sub", 10, 6));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0][0].value<NodeRef>()->path, tree_.path() + "/Big");
        QCOMPARE(opened[1][0].value<NodeRef>()->path, tree_.path() + "/Big/Sub");
        // Anything else is revealed in the file manager.
        std::vector<std::string> revealed;
        // Empty has no mapped children, Pkg.app is a collapsed package, and the other two are
        // files. All of them are revealed, in click order, and none emits open.
        for (const char* other : {"f1.bin", "Empty", "Pkg.app", "Big/tail.bin"}) {
            QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at(other));
            QCOMPARE(focused(), path(other));
            revealed.push_back(tree_.path() + "/" + other);
        }
        QCOMPARE(opened.size(), 2);
        QCOMPARE(services_.revealed, revealed);
    }

    void theRemainderEntryTakesNoAction() {
        QSignalSpy toasts(session_.get(), &ScanSession::toastChanged);
        QSignalSpy menus(canvas_, &TreemapCanvas::menuRequested);
        // Plain, Shift and Ctrl clicks and a right click on the remainder must queue, select,
        // toast, open a menu and reveal nothing.
        for (const auto modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier)})
            QTest::mouseClick(window_.get(), Qt::LeftButton, modifiers, at("__rest__"));
        QTest::mouseClick(window_.get(), Qt::RightButton, {}, at("__rest__"));
        QVERIFY(session_->queueNodes().empty() && selection().isEmpty());
        QVERIFY(toasts.isEmpty() && menus.isEmpty() && services_.revealed.empty());
        QCOMPARE(focused(), path("__rest__")); // pointing at it is allowed
        // The remainder has no menu entries, and a queue command run on it directly is ignored.
        QVERIFY(canvas_->menuEntries(NodeRef(node("__rest__"))).isEmpty());
        canvas_->runMenuCommand("queue", NodeRef(node("__rest__")));
        QVERIFY(session_->queueNodes().empty());
    }

    void tooltipLinesAndPlacement() {
        QTest::mouseMove(window_.get(), at("f1.bin"));
        QCOMPARE(tooltipText("tooltipName"), QStringLiteral("f1.bin"));
        QCOMPARE(tooltipText("tooltipSize"), QStringLiteral("125 B"));
        QCOMPARE(tooltipText("tooltipKind"), QStringLiteral("File"));
        // 125 of the root's 1000 gives 12.5%. A file has no item count, so four lines show.
        QCOMPARE(tooltipText("tooltipShare"), QStringLiteral("12.5% of parent"));
        QCOMPARE(tooltipText("tooltipItems"), QString());
        QCOMPARE(tooltipText("tooltipPath"), path("f1.bin"));
        QCOMPARE(visibleTooltipLines(), 4);

        // The heatmap adds an age line. The fixed modification time makes it read in years.
        session_->setHeatmap(true);
        QCOMPARE(visibleTooltipLines(), 5);
        QVERIFY(tooltipText("tooltipAge").endsWith("yr ago"));

        QTest::mouseMove(window_.get(), at("Empty"));
        QCOMPARE(tooltipText("tooltipKind"), QStringLiteral("Folder"));
        // Empty's mapped children are none, so it reads "0 items".
        QCOMPARE(tooltipText("tooltipItems"), QStringLiteral("0 items"));

        // Each axis flips on its own near the right and bottom edges.
        struct Case {
            QPoint pointer;
            QPointF origin;
        };
        const QQuickItem* tooltip = qobject_cast<QQuickItem*>(overlay("treemapTooltip"));
        // The origins are in canvas coordinates. Normally the tooltip sits 16 right of and 18
        // below the pointer, so (300, 200) gives (316, 218). At (700, 100) only x flips to the
        // left, and at (10, 550) only y flips upward.
        for (const Case& c : {Case{{700, 100}, {418, 118}}, Case{{10, 550}, {26, 420}},
                              Case{{300, 200}, {316, 218}}, Case{{12, 12}, {28, 30}}}) {
            QTest::mouseMove(window_.get(), c.pointer + kOffset);
            QCOMPARE(tooltip->position(), c.origin);
        }
    }

    void contextMenuItemsAndActions() {
        const QStringList common{"Reveal in Finder",
                                 "Open",
                                 "Quick Look",
                                 "Copy Path",
                                 "Open in Terminal",
                                 "Open in Editor",
                                 "Add to Cleanup Queue",
                                 "Zip Then Trash…",
                                 "",
                                 "Move to Trash"};
        openMenu(at("Big", 10, 6));
        // Only a folder with children gets "Open folder" first. The Pkg.app package gets only the
        // common entries.
        QCOMPARE(menuTexts(), QStringList{"Open folder"} + common);
        QSignalSpy opened(canvas_, &TreemapCanvas::open);
        chooseMenuItem("Open folder");
        QCOMPARE(opened.size(), 1);
        openMenu(at("Pkg.app"));
        QCOMPARE(menuTexts(), common);

        // Opening the menu changes neither the selection nor the focused node (pointing
        // at the tile focused it before).
        QTest::mouseMove(window_.get(), at("f1.bin"));
        // selectNodeList leaves f3 focused after the hover on f1, and the right click on f1 keeps
        // it so.
        session_->selectNodeList({node("f2.bin"), node("f3.bin")}, false);
        openMenu(at("f1.bin"));
        QCOMPARE(focused(), path("f3.bin"));
        QCOMPARE(selection().size(), 2);

        // The shared file actions, on the tile's own path.
        struct Action {
            const char* text;
            std::function<QString()> done;
        };
        const QString f1 = path("f1.bin");
        for (const Action& action :
             {Action{"Reveal in Finder",
                     [&] { return QString::fromStdString(services_.revealed.back()); }},
              Action{"Open", [&] { return QString::fromStdString(services_.opened.back()); }},
              Action{"Copy Path", [&] { return services_.copied.back(); }},
              Action{"Quick Look",
                     [] { return QuickLook::shared().property("path").toString(); }}}) {
            openMenu(at("f1.bin"));
            chooseMenuItem(action.text);
            QCOMPARE(action.done(), f1);
        }
        QuickLook::shared().close();

        QSignalSpy toasts(session_.get(), &ScanSession::toastChanged);
        openMenu(at("f1.bin"));
        // The menu's queue action opens the queue without a toast, unlike Ctrl-click.
        chooseMenuItem("Add to Cleanup Queue");
        QCOMPARE(session_->queueNodes().size(), std::size_t{1});
        QCOMPARE(session_->queueNodes()[0]->path, tree_.path() + "/f1.bin");
        QVERIFY(session_->queueOpen() && toasts.isEmpty());

        openMenu(at("f1.bin"));
        chooseMenuItem("Move to Trash"); // only names the node for the action dialog
        QCOMPARE(session_->menuNode()->path, tree_.path() + "/f1.bin");
        QVERIFY(Fixture::exists(tree_.path() + "/f1.bin"));

        // Zip gets the one node, not the selection.
        TempDir out;
        // The scripted save dialog answers with this archive path.
        services_.saveAnswers = {out.path() + "/one.zip"};
        openMenu(at("f1.bin"));
        chooseMenuItem("Zip Then Trash…");
        // Archiving runs in the background, so the test waits up to 20 s for its toast. Only f1
        // goes, although f2 and f3 are selected.
        QTRY_COMPARE_WITH_TIMEOUT(session_->toast(), std::optional<QString>("Archived to one.zip"),
                                  20000);
        QVERIFY(!Fixture::exists(tree_.path() + "/f1.bin"));
        QVERIFY(Fixture::exists(tree_.path() + "/f2.bin") &&
                Fixture::exists(tree_.path() + "/f3.bin"));
        QCOMPARE(session_->lastTrashedItems().size(), std::size_t{1});
        // undoTrash must bring f1 back once the session is idle.
        session_->undoTrash();
        session_->waitForIdle();
        QVERIFY(Fixture::exists(tree_.path() + "/f1.bin"));
    }
};

QTEST_MAIN(TreemapCanvasTest)
#include "TreemapCanvasTest.moc"
