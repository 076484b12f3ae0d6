// SPDX-License-Identifier: MIT
#include "Views/Shell/OstrelApp.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Shell/AppDelegate.hpp"
#include "App/Shell/SingleInstance.hpp"

#include "support/IsolatedHome.hpp"
#include "support/SettleWorkers.hpp"
#include "support/TempDir.hpp"

#include <QApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The QML modules come in as static plugins; these imports register their types before the
// application loads its windows.
Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

// The application as main() builds it, in a home of its own.
class OstrelAppTest : public QObject {
    Q_OBJECT

    TempDir runtime_;
    // The socket lies in a temporary runtime folder, so the claim meets no other running copy; a
    // second SingleInstance on the same path later plays a second launch.
    SingleInstance instance_{QString::fromStdString(runtime_ / "app.socket")};
    std::unique_ptr<OstrelApp> app_;

private slots:
    void initTestCase() {
        QVERIFY(instance_.claim());
        app_ = std::make_unique<OstrelApp>(instance_);
        QVERIFY(app_->start());
    }
    // Destroyed here, inside qExec, so the windows and the session go before main settles the
    // workers.
    void cleanupTestCase() { app_.reset(); }

    void theMainWindowOpensWithItsMenusAndLaunchingFinishes() {
        QQuickWindow* main = app_->mainWindow();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCOMPARE(main->minimumSize(), QSize(1100, 680));
        QCOMPARE(main->size(), QSize(1280, 820));
        QVERIFY(main->findChild<QObject*>("appMenuBar"));
        QCOMPARE(app_->delegate().mainWindow(), main);
        QVERIFY(app_->delegate().waitForIdle());
        // No tray host here: the window is the only way in, and the application runs on.
        QVERIFY(!app_->delegate().accessory());
    }

    void settingsOpenOnceAndAfreshAfterClosing() {
        QVERIFY(!app_->settingsWindow());
        AppDelegate::shared().openSettings();
        QQuickWindow* settings = app_->settingsWindow();
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QVERIFY(settings->findChild<QObject*>("settingsView"));
        // A second open while the window shows must hand back the same window.
        AppDelegate::shared().openSettings();
        QCOMPARE(app_->settingsWindow(), settings);

        settings->close();
        QTRY_VERIFY(!settings->isVisible());
        // A closed settings window is not reused: the next open builds another.
        AppDelegate::shared().openSettings();
        QVERIFY(app_->settingsWindow() != settings);
        QVERIFY(app_->settingsWindow()->isVisible());
        app_->settingsWindow()->close();
    }

    void aSecondLaunchBringsTheMainWindowBackAlone() {
        QQuickWindow* main = app_->mainWindow();
        main->hide();
        SingleInstance second(QString::fromStdString(runtime_ / "app.socket"));
        // The first instance holds the socket, so this claim fails and counts as a second launch;
        // it must bring back only the hidden main window, and the settings window closed in the
        // previous test stays shut.
        QVERIFY(!second.claim());
        QTRY_VERIFY(main->isVisible());
        QVERIFY(!app_->settingsWindow() || !app_->settingsWindow()->isVisible());
    }
};

int main(int argc, char** argv) {
    // Before Qt or any store reads the environment.
    static IsolatedHome home;
    QApplication app(argc, argv);
    // The tests hide and close windows; without this, the last one closing would quit the
    // application in the middle of a test.
    QApplication::setQuitOnLastWindowClosed(false);
    OstrelAppTest test;
    return settleDetachedWorkers(QTest::qExec(&test, argc, argv));
}

#include "OstrelAppTest.moc"
