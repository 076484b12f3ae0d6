// SPDX-License-Identifier: MIT
#include "App/Shell/AppDelegate.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Shell/TrayMenu.hpp"

#include "AppTest.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/TempDir.hpp"

#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <sys/stat.h>

namespace {

// A delegate over its own autostart folder and defaults, a disk `percent` full, whose
// notifications and quits are only counted.
struct Delegate {
    TempDir dir;
    MemoryDefaults defaults;
    QStringList posted;
    int quits = 0;
    std::unique_ptr<AppDelegate> delegate;

    // `percent` becomes the percentage field of the reported usage; a tray check is installed only
    // when one is given.
    explicit Delegate(double percent = 50, std::function<bool()> trayShown = {}) {
        DelegateConfig config;
        config.loginPlace = LoginItem::Place{dir / "autostart/mervane.desktop", dir / "mervane"};
        // The login item points at this empty file; the passing case below makes it executable
        // before toggling.
        Fixture::writeText(dir / "mervane", "");
        config.usage = [percent] { return DiskUsage{100, 0, 0, percent, 0}; };
        config.defaults = &defaults;
        // Only the notification id is recorded; title and body are ignored.
        config.post = [this](const QString& id, const QString&, const QString&) {
            posted.append(id);
        };
        config.quit = [this] { ++quits; };
        delegate = std::make_unique<AppDelegate>(std::move(config));
        if (trayShown) delegate->setTrayShown(std::move(trayShown));
    }
};

} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void launchingEntersTrayOnlyModeAndChecksTheDisk() {
        struct Case {
            bool startHidden;
            double percent;
            bool posted;
        };
        // With disk alerts on, only the 95% full disk posts a notification; startHidden alone
        // decides tray-only mode.
        const Case cases[] = {{false, 95, true}, {true, 50, false}, {false, 0, false}};
        // The shared instance outlives each test, so startHidden is put back to false at the end
        // for later tests.
        OstrelQuor::shared().setDiskAlerts(true);
        for (const Case& c : cases) {
            OstrelQuor::shared().setStartHidden(c.startHidden);
            Delegate d(c.percent);
            QSignalSpy checked(d.delegate.get(), &AppDelegate::launchChecked);
            d.delegate->finishLaunching();
            // Tray-only mode at once; the disk is read off the main thread.
            QCOMPARE(d.delegate->accessory(), c.startHidden);
            // The check finishes asynchronously; the signal's first argument says whether a
            // notification was posted.
            QVERIFY(checked.wait(5000));
            QCOMPARE(checked.first().first().toBool(), c.posted);
            QCOMPARE(d.posted.size(), c.posted ? 1 : 0);
        }
        OstrelQuor::shared().setStartHidden(false);
    }

    void reopeningShowsTheMainWindowOnly() {
        Delegate d;
        QWindow main;
        // The settings window is never given to the delegate; it only shows that reopening does
        // not open it.
        QWindow settings;
        d.delegate->setMainWindow(&main);
        OstrelQuor::shared().setStartHidden(true);
        d.delegate->finishLaunching();
        QVERIFY(d.delegate->accessory());
        QVERIFY(d.delegate->waitForIdle());

        // Reopening from tray-only mode shows the main window and leaves tray-only mode.
        QVERIFY(d.delegate->handleReopen());
        QVERIFY(main.isVisible());
        QVERIFY(!settings.isVisible());
        QVERIFY(!d.delegate->accessory());
        // Also when it is visible already, and through the settings object.
        OstrelQuor::showMainWindow();
        QVERIFY(main.isVisible());
        QVERIFY(!settings.isVisible());
        OstrelQuor::shared().setStartHidden(false);
    }

    void closingTheMainWindowQuitsUnlessATrayIconShows() {
        // With no tray icon, closing the main window quits once; with one, it never quits.
        for (const bool tray : {false, true}) {
            Delegate d(50, [tray] { return tray; });
            QWindow main;
            d.delegate->setMainWindow(&main);
            main.show();
            main.close();
            QVERIFY(!main.isVisible());
            // Gives a queued quit time to run before the count is checked.
            QTest::qWait(50);
            QCOMPARE(d.quits, tray ? 0 : 1);
            // In both cases the closed window can be shown again.
            d.delegate->showMainWindow();
            QVERIFY(main.isVisible());
        }
    }

    void aRefusedRegistrationReadsOff() {
        Delegate d;
        // The autostart folder cannot be made: a file is in its place.
        Fixture::writeText(d.dir / "autostart", "");
        QVERIFY(!d.delegate->openAtLogin());
        d.delegate->toggleOpenAtLogin();
        QVERIFY(!d.delegate->openAtLogin());
        const auto rows = TrayMenu::rows(DiskUsage{}, d.delegate->openAtLogin());
        // The second-to-last tray row reports the login state, which stays off after the refused
        // toggle.
        QCOMPARE(rows.at(rows.size() - 2).text, QStringLiteral("Open at Login: Off"));

        Delegate ok;
        QSignalSpy changed(ok.delegate.get(), &AppDelegate::openAtLoginChanged);
        ::chmod((ok.dir / "mervane").c_str(), 0755);
        ok.delegate->toggleOpenAtLogin();
        QVERIFY(ok.delegate->openAtLogin());
        ok.delegate->toggleOpenAtLogin();
        QVERIFY(!ok.delegate->openAtLogin());
        // One change signal per successful toggle, on and then off.
        QCOMPARE(changed.count(), 2);
    }
};

MERVANE_APP_TEST(AppDelegateTest);
#include "AppDelegateTest.moc"
