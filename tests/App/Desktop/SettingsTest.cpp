// SPDX-License-Identifier: MIT
#include "App/Desktop/DiskAlert.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Session/ScanSession.hpp"

#include "AppTest.hpp"
#include "support/MemoryDefaults.hpp"

#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // How stored values become choices: with nothing stored, startHidden is false and diskAlerts
    // is true; booleans are used as they are; a number counts as true when it is non-zero; a text
    // value turns startHidden on but never turns disk alerts off.
    void choicesReadFromTheStore() {
        struct Case {
            std::optional<DefaultsStore::Value> startHidden, diskAlerts;
            bool hidden, alerts;
        };
        const Case cases[] = {
            {std::nullopt, std::nullopt, false, true},
            {true, false, true, false},
            {std::string("YES"), std::string("NO"), true, true}, // a text never switches alerts off
            {1.0, 0.0, true, false},
            {0.0, 2.0, false, true},
        };
        // Each case gets a fresh MemoryDefaults and OstrelQuor, so no value leaks from one row
        // into the next.
        for (const Case& c : cases) {
            MemoryDefaults defaults;
            if (c.startHidden) defaults.setValue("ostrel.startHidden", *c.startHidden);
            if (c.diskAlerts) defaults.setValue("ostrel.diskAlerts", *c.diskAlerts);
            OstrelQuor quor(defaults);
            QCOMPARE(quor.startHidden(), c.hidden);
            QCOMPARE(quor.diskAlerts(), c.alerts);
        }
    }

    // The check consults the switch on OstrelQuor::shared(), which is process-wide, so the switch
    // is set first; alertsOffLeaveTheDayAlone leaves it on too.
    void diskAlertOncePerDayAtNinetyPercent() {
        OstrelQuor::shared().setDiskAlerts(true);
        MemoryDefaults defaults;
        QStringList posted;
        const auto post = [&](const QString& id, const QString& title, const QString& body) {
            posted.append(id + "|" + title + "|" + body);
        };
        const QDate day(2026, 12, 14);
        // Below 90 percent nothing is posted, and no day is recorded.
        QVERIFY(!DiskAlert::check(89.99, defaults, day, post));
        QVERIFY(!defaults.value("ostrel.diskAlert.lastDay"));
        // Exactly 90 posts once and stores the day as an ISO date under ostrel.diskAlert.lastDay.
        QVERIFY(DiskAlert::check(90.0, defaults, day, post));
        QCOMPARE(posted.value(0), QStringLiteral("ostrel.disk.pressure|Disk almost full|This Mac "
                                                 "is 90% full. Open Mervane to reclaim space."));
        QCOMPARE(defaults.string("ostrel.diskAlert.lastDay"),
                 std::optional<std::string>("2026-12-14"));
        QVERIFY(!DiskAlert::check(99.6, defaults, day, post)); // same day
        // The next day allows a new post; the body rounds 99.6 up to 100%.
        QVERIFY(DiskAlert::check(99.6, defaults, day.addDays(1), post));
        QVERIFY(posted.value(1).endsWith("This Mac is 100% full. Open Mervane to reclaim space."));
        // The body rounds to the nearest whole percent: 90.4 gives 90%.
        QCOMPARE(DiskAlert::body(90.4),
                 QStringLiteral("This Mac is 90% full. Open Mervane to reclaim space."));
    }

    // With alerts off, check returns false without recording the day, so switching alerts back on
    // the same day still leaves one post available.
    void alertsOffLeaveTheDayAlone() {
        MemoryDefaults defaults;
        defaults.setValue("ostrel.diskAlert.lastDay", std::string("2026-12-13"));
        OstrelQuor::shared().setDiskAlerts(false);
        int posts = 0;
        const auto post = [&](const QString&, const QString&, const QString&) { ++posts; };
        QVERIFY(!DiskAlert::check(95, defaults, QDate(2026, 12, 14), post));
        QCOMPARE(defaults.string("ostrel.diskAlert.lastDay"),
                 std::optional<std::string>("2026-12-13"));
        // Switched back on the same day: one notification is still allowed.
        OstrelQuor::shared().setDiskAlerts(true);
        QVERIFY(DiskAlert::check(95, defaults, QDate(2026, 12, 14), post));
        QCOMPARE(posts, 1);
    }

    // badgeText rounds to the nearest whole percent: 86.6 gives "87%".
    void badgeRoundsToWholePercent() {
        QCOMPARE(ScanSession::badgeText(86.6), QStringLiteral("87%"));
        QCOMPARE(ScanSession::badgeText(0), QStringLiteral("0%"));
    }
};

MERVANE_APP_TEST(SettingsTest);
#include "SettingsTest.moc"
