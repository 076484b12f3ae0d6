// SPDX-License-Identifier: MIT
// The application as main() builds it, against a real X server (CTest runs this under
// xvfb-run): a folder is mapped the way a user does it, with a click on the sidebar's
// "Choose…" and the folder typed into the folder panel, and its map comes on screen.
// Then the space bar previews the tile under the pointer after each click a user makes
// on the way (Back, a crumb, a pane pill, the cleanup queue's Clear), and again after a
// new start that restores the map. Clicks and keys come from xdotool. With
// MERVANE_SHOTS naming a folder, the window is saved there before the scan
// (app-welcome.png) and after it (app-map.png), and the folder panel with the folder
// typed (app-choose-folder.png).
#include "App/Preview/QuickLook.hpp"
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Shell/AppDelegate.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Engine/Tree/Theme.hpp"
#include "Views/Map/TreemapCanvas.hpp"
#include "Views/Shell/OstrelApp.hpp"

#include "support/IsolatedHome.hpp"
#include "support/SettleWorkers.hpp"
#include "support/TempDir.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

namespace {

// Runs xdotool with `arguments` without waiting: the application must go on handling
// the events it sends.
void xdotool(const QStringList& arguments) {
    QVERIFY(QProcess::startDetached(QStringLiteral("xdotool"), arguments));
}

// Where a screenshot named `name` goes, or "" when none is asked for.
QString shotPath(const QString& name) {
    const QString folder = qEnvironmentVariable("MERVANE_SHOTS");
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + ".png";
}

void saveShot(QQuickWindow* window, const QString& name) {
    const QString path = shotPath(name);
    if (!path.isEmpty()) QVERIFY(window->grabWindow().save(path));
}

// Moves the pointer to `at` (scene coordinates of `window`), then clicks there unless
// `click` is false, with Ctrl held when `ctrl` is true; one xdotool run, so in order.
void pointAt(QQuickWindow* window, QPointF at, bool click = true, bool ctrl = false) {
    const QPoint global = window->mapToGlobal(at.toPoint());
    QStringList arguments;
    if (ctrl)
        arguments << "keydown"
                  << "ctrl";
    // No --sync: it waits for a move that never comes when the pointer is there already;
    // the X server takes the move and the click in order anyway.
    arguments << "mousemove" << QString::number(global.x()) << QString::number(global.y());
    if (click)
        arguments << "click"
                  << "1";
    if (ctrl)
        arguments << "keyup"
                  << "ctrl";
    xdotool(arguments);
}

int distance(QColor a, const Rgba& b) {
    return std::abs(a.red() - b.red) + std::abs(a.green() - b.green) + std::abs(a.blue() - b.blue);
}

} // namespace

class OstrelAppScanTest : public QObject {
    Q_OBJECT

    TempDir runtime_;
    TempDir tree_;
    SingleInstance instance_{QString::fromStdString(runtime_ / "app.socket")};
    std::unique_ptr<OstrelApp> app_;

    // Clicks the middle of the visible item `name` (one that `pick` takes); false
    // when none shows within 5 s.
    bool click(const char* name, const std::function<bool(QQuickItem*)>& pick = {}) {
        QQuickItem* target = nullptr;
        // Through the items on screen: a repeater's items are no QObject children.
        const auto find = [&] {
            std::vector<QQuickItem*> pending{app_->mainWindow()->contentItem()};
            while (!pending.empty() && !target) {
                QQuickItem* each = pending.back();
                pending.pop_back();
                if (!each->isVisible()) continue;
                if (each->objectName() == QLatin1String(name) && (!pick || pick(each)))
                    target = each;
                for (QQuickItem* child : each->childItems())
                    pending.push_back(child);
            }
            return target != nullptr;
        };
        if (!QTest::qWaitFor(find, 5000)) {
            qWarning("no %s on screen", name);
            return false;
        }
        // Where it lies once the window has drawn it: an item just shown is laid out on
        // the way to the next frame.
        QSignalSpy drawn(app_->mainWindow(), &QQuickWindow::frameSwapped);
        app_->mainWindow()->update();
        drawn.wait(2000);
        pointAt(app_->mainWindow(),
                target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
        return true;
    }
    // A point of the top-level tile of `name` (a path in the mapped folder) on the canvas,
    // in scene coordinates: in its top band, which is the folder's own in a folder whose
    // children are drawn inside. Nothing when the canvas shows no such tile within 10 s.
    std::optional<QPointF> tileAt(const std::string& name) {
        const std::string path = tree_ / name;
        TreemapCanvas* canvas = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                // The canvas of the folder on screen: the one of a folder left may linger.
                const NodePtr folder = app_->session().currentNode();
                for (TreemapCanvas* each : app_->mainWindow()->findChildren<TreemapCanvas*>())
                    if (folder && each->node().ptr() && each->node().ptr()->path == folder->path)
                        canvas = each;
                return canvas && canvas->isVisible() && !canvas->tiles().empty();
            },
            10000);
        if (shown)
            for (const TreemapRect& tile : canvas->tiles())
                if (tile.depth == 0 && tile.node->path == path)
                    return canvas->mapToScene(QPointF(tile.x + tile.width / 2, tile.y + 8));
        qWarning("no tile %s on screen", name.c_str());
        return std::nullopt;
    }
    bool clickTile(const std::string& name, bool ctrl = false) {
        const auto at = tileAt(name);
        if (at) pointAt(app_->mainWindow(), *at, true, ctrl);
        return at.has_value();
    }
    // Points at the tile of `name`, presses the space bar and sees its preview open, then
    // closes it and brings the main window back to the front. False, with a warning that
    // tells which step, when one does not happen within 5 s.
    bool spacePreviews(const std::string& name) {
        QQuickWindow* window = app_->mainWindow();
        auto step = [](const char* what, const std::function<bool()>& done) {
            if (QTest::qWaitFor(done, 5000)) return true;
            qWarning("%s did not happen", what);
            return false;
        };
        if (!step("the main window in front", [&] { return window->isActive(); })) return false;
        const auto at = tileAt(name);
        if (!at) return false;
        pointAt(window, *at, false);
        const std::string path = tree_ / name;
        if (!step("pointing focuses the tile", [&] {
                const NodePtr focused = app_->session().focusedNode();
                return focused && focused->path == path;
            }))
            return false;
        xdotool({"key", "space"});
        if (!step("the preview", [&] { return QuickLook::shared().isOpen(); })) return false;
        if (QuickLook::shared().pathText() != QString::fromStdString(path)) {
            qWarning("previewed %s", qPrintable(QuickLook::shared().pathText()));
            return false;
        }
        // The preview window has the keys now and may lie over the map: close it and give
        // the keys back to the main window.
        QuickLook::shared().close();
        if (!step("the preview window closed", [&] {
                const auto windows = QGuiApplication::topLevelWindows();
                return std::none_of(windows.begin(), windows.end(), [&](QWindow* each) {
                    return each != window && each->isVisible();
                });
            }))
            return false;
        window->requestActivate();
        return step("the main window back in front", [&] { return window->isActive(); });
    }

private slots:
    void initTestCase() {
        QVERIFY(instance_.claim());
        app_ = std::make_unique<OstrelApp>(instance_);
        QVERIFY(app_->start());
        QVERIFY(QTest::qWaitForWindowExposed(app_->mainWindow()));
        QTRY_VERIFY(!app_->session().restoring());
        QVERIFY(app_->delegate().waitForIdle());
    }
    void cleanupTestCase() { app_.reset(); }

    void withoutAMapTheWelcomeShows() {
        auto* pane = app_->mainWindow()->findChild<QQuickItem*>(QStringLiteral("diskMapView"));
        QVERIFY(pane);
        QCOMPARE(pane->property("face").toString(), QStringLiteral("welcome"));
        QVERIFY(app_->session().waitForIdle());
        saveShot(app_->mainWindow(), QStringLiteral("app-welcome"));
    }

    void aFolderChosenFromTheSidebarIsMapped() {
        // Four top-level entries, two of them folders with folders inside.
        Fixture::writeFile(tree_ / "Photos/beach.jpg", 900000);
        Fixture::writeFile(tree_ / "Photos/city.jpg", 700000);
        Fixture::writeFile(tree_ / "Music/song.mp3", 800000);
        Fixture::writeFile(tree_ / "Docs/Deep/report.pdf", 500000);
        Fixture::writeFile(tree_ / "Docs/notes.txt", 200000);
        Fixture::writeFile(tree_ / "archive.zip", 400000);
        QQuickWindow* window = app_->mainWindow();
        window->requestActivate();
        QTRY_VERIFY(window->isActive());

        // The panel runs modally inside the click's handler: it is answered from a timer,
        // with the folder typed into its name field, then Return, as often as it takes
        // (the first may only close the field's completion list).
        const QString folder = QString::fromStdString(tree_.path());
        bool typed = false;
        int returns = 0;
        QElapsedTimer opened;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // A panel that does not take the folder is closed, so the test fails instead of
            // waiting in it.
            if (!opened.isValid()) opened.start();
            if (opened.hasExpired(10000)) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            if (!typed) {
                // Activated only before typing: the field's completion list takes the
                // activation while it shows, and taking it back would lose keys.
                if (!dialog->isActiveWindow()) {
                    dialog->activateWindow();
                    return;
                }
                name->setFocus();
                typed = true;
                xdotool({"type", "--delay", "1", folder});
            } else if (name->text() == folder && returns < 5) {
                if (returns == 0 && !shotPath("app-choose-folder").isEmpty())
                    QVERIFY(dialog->grab().save(shotPath("app-choose-folder")));
                ++returns;
                xdotool({"key", "Return"});
            }
        });
        answer.start(150);

        auto* choose = window->findChild<QQuickItem*>(QStringLiteral("chooseFolder"));
        QVERIFY(choose && choose->isVisible());
        const QPoint at =
            choose->mapToGlobal(QPointF(choose->width() / 2, choose->height() / 2)).toPoint();
        xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                 "1"});
        QTRY_COMPARE_WITH_TIMEOUT(app_->session().scanRoot(), tree_.path(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(app_->session().statusText(), QStringLiteral("complete"), 15000);
        answer.stop();

        // The canvas lays out the scanned folder, one top-level tile per entry, and they
        // are on screen in their colours.
        TreemapCanvas* canvas = nullptr;
        QTRY_VERIFY((canvas = window->findChild<TreemapCanvas*>()) && canvas->isVisible() &&
                    canvas->tilePaintCount() > 0);
        QVERIFY(app_->session().waitForIdle());
        std::set<std::string> shown;
        const QImage frame = window->grabWindow();
        const double scale = frame.width() / double(window->width());
        for (const TreemapRect& tile : canvas->tiles()) {
            if (tile.depth != 0) continue;
            shown.insert(tile.node->name);
            const QPointF centre =
                canvas->mapToScene(QPointF(tile.x + tile.width / 2, tile.y + tile.height / 2));
            const QColor pixel = frame.pixelColor((centre * scale).toPoint());
            QVERIFY2(distance(pixel, Theme::bg) > 40, tile.node->name.c_str());
        }
        QCOMPARE(shown, (std::set<std::string>{"Photos", "Music", "Docs", "archive.zip"}));
        saveShot(window, QStringLiteral("app-map"));
    }

    void theSpaceBarPreviewsAfterEachClick() {
        ScanSession& session = app_->session();
        // Back in front once the folder panel closed, as a window manager would do.
        app_->mainWindow()->requestActivate();
        QVERIFY(spacePreviews("archive.zip"));

        // Into Docs/Deep with clicks on the tiles, out of Deep with Back: the space bar
        // previews and goes back no further.
        QVERIFY(clickTile("Docs"));
        QTRY_COMPARE(session.stack().size(), std::size_t{2});
        QVERIFY(clickTile("Docs/Deep"));
        QTRY_COMPARE(session.stack().size(), std::size_t{3});
        QVERIFY(click("backButton"));
        QTRY_COMPARE(session.stack().size(), std::size_t{2});
        QVERIFY(spacePreviews("Docs/Deep"));
        QCOMPARE(session.stack().size(), std::size_t{2});

        // The same with the crumb of Docs, then back to the root with the first crumb.
        const auto crumbOf = [](const char* name) {
            return [name](QQuickItem* crumb) { return crumb->property("text") == name; };
        };
        QVERIFY(clickTile("Docs/Deep"));
        QTRY_COMPARE(session.stack().size(), std::size_t{3});
        QVERIFY(click("crumb", crumbOf("Docs")));
        QTRY_COMPARE(session.stack().size(), std::size_t{2});
        QVERIFY(spacePreviews("Docs/Deep"));
        QCOMPARE(session.stack().size(), std::size_t{2});
        QVERIFY(click("crumb", crumbOf(session.stack().front()->name.c_str())));
        QTRY_COMPARE(session.stack().size(), std::size_t{1});

        // Away with the title bar's pill, back with the sidebar: Space opens no pane.
        QVERIFY(click("pulsePill"));
        QTRY_COMPARE(session.pane(), QStringLiteral("monitor"));
        QVERIFY(click("navMap"));
        QTRY_COMPARE(session.pane(), QStringLiteral("map"));
        QVERIFY(spacePreviews("Music"));
        QCOMPARE(session.pane(), QStringLiteral("map"));

        // The queue's buttons go with the panel.
        QVERIFY(clickTile("Photos", true));
        QTRY_VERIFY(session.queueOpen());
        QVERIFY(click("queueClear"));
        QTRY_VERIFY(!session.queueOpen());
        QVERIFY(spacePreviews("archive.zip"));
    }

    void aRestartRestoresTheMapAndTheSpaceBarPreviews() {
        app_.reset();
        app_ = std::make_unique<OstrelApp>(instance_);
        QVERIFY(app_->start());
        QVERIFY(QTest::qWaitForWindowExposed(app_->mainWindow()));
        app_->mainWindow()->requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(app_->session().statusText(), QStringLiteral("complete"), 10000);
        QCOMPARE(app_->session().scanRoot(), tree_.path());
        QVERIFY(spacePreviews("Photos"));
    }
};

int main(int argc, char** argv) {
    // Before Qt or any store reads the environment.
    static IsolatedHome home;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    OstrelAppScanTest test;
    return settleDetachedWorkers(QTest::qExec(&test, argc, argv));
}

#include "OstrelAppScanTest.moc"
