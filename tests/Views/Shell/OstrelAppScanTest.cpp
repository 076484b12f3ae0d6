// SPDX-License-Identifier: MIT
// The application as main() builds it, against a real X server (CTest runs this under
// xvfb-run): a folder is mapped the way a user does it, with a click on the sidebar's
// "Choose…" and the folder typed into the folder panel, and its map comes on screen.
// Clicks and keys come from xdotool. With MERVANE_SHOTS naming a folder, the window is
// saved there before the scan (app-welcome.png) and after it (app-map.png), and the
// folder panel with the folder typed (app-choose-folder.png).
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Shell/AppDelegate.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Engine/Tree/Theme.hpp"
#include "Views/Map/TreemapCanvas.hpp"
#include "Views/Shell/OstrelApp.hpp"

#include "support/IsolatedHome.hpp"
#include "support/TempDir.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>
#include <set>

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
};

int main(int argc, char** argv) {
    // Before Qt or any store reads the environment.
    static IsolatedHome home;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    OstrelAppScanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OstrelAppScanTest.moc"
