// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopNotifier.hpp"
#include "App/Desktop/DesktopServices.hpp"

#include "AppTest.hpp"
#include "PrivateBus.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDBus>
#include <QtTest>
#include <unistd.h>

// A notification service that records what it is asked to show. It answers on the main
// thread, so a caller that blocked the main thread for its answer would never get one.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One entry per Notify call, holding the fields the tests check.
    struct Shown {
        uint replacesId;
        QString summary;
        QString body;
    };
    QList<Shown> shown;

public slots:
    // The unnamed parameters follow the Notifications Notify signature: application name, icon,
    // actions, hints and expiry. The returned id is 40 plus the count, so the first call gets 41
    // and the second 42.
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        shown.append({replacesId, summary, body});
        return 40 + static_cast<uint>(shown.size());
    }
};

// A file manager that records the items it is asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownItems;

public slots:
    // The second argument, the startup id, is ignored.
    void ShowItems(const QStringList& uris, const QString&) { shownItems += uris; }
};

class DesktopBusTest : public QObject {
    Q_OBJECT

private slots:
    void notificationsNeverWaitForTheService() {
        PrivateBus bus;
        if (!bus.isRunning()) QSKIP("dbus-daemon cannot be started here");
        FakeNotifications service;
        // Service and notifier use separate connections on the private bus, so the call really
        // crosses the bus.
        QDBusConnection serverSide = bus.connect(QStringLiteral("service"));
        QVERIFY(serverSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                          &service, QDBusConnection::ExportAllSlots));
        QVERIFY(serverSide.registerService(QStringLiteral("org.freedesktop.Notifications")));

        DesktopNotifier notifier(bus.connect(QStringLiteral("client")));
        notifier.notify(QStringLiteral("ostrel.disk.pressure"), QStringLiteral("Disk almost full"),
                        QStringLiteral("This Mac is 91% full."));
        QTRY_COMPARE(service.shown.size(), 1);
        QCOMPARE(service.shown[0].summary, QStringLiteral("Disk almost full"));
        QCOMPARE(service.shown[0].body, QStringLiteral("This Mac is 91% full."));
        // The first notification for a tag replaces nothing, so its id is 0.
        QCOMPARE(service.shown[0].replacesId, 0u);
        // The service's answer arrives later; the next notification then replaces the first.
        QTRY_COMPARE(notifier.shownId(QStringLiteral("ostrel.disk.pressure")), 41u);
        notifier.notify(QStringLiteral("ostrel.disk.pressure"), QStringLiteral("Disk almost full"),
                        QStringLiteral("This Mac is 92% full."));
        QTRY_COMPARE(service.shown.size(), 2);
        // The second notify for the same tag passes the remembered 41, so the service replaces the
        // first notification rather than adding one.
        QCOMPARE(service.shown[1].replacesId, 41u);

        // Without a service the call fails quietly.
        serverSide.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        // With the service name released, the call fails and no id is recorded for the new tag.
        notifier.notify(QStringLiteral("other"), QStringLiteral("t"), QStringLiteral("b"));
        // The wait gives the failed call's reply time to arrive before the check.
        QTest::qWait(200);
        QCOMPARE(notifier.shownId(QStringLiteral("other")), 0u);
    }

    // The session bus configuration makes dbus-1/services in $XDG_RUNTIME_DIR: that is the
    // tests' own private folder beside their home, never the user's.
    void aPrivateBusKeepsToTheTestsRuntimeFolder() {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY2(!runtime.isEmpty(), "the tests have no runtime folder of their own");
        // The runtime folder must share its parent with the home folder.
        QCOMPARE(QFileInfo(runtime).path(), QFileInfo(QDir::homePath()).path());
        const QFileInfo folder(runtime);
        // The folder must belong to the user running the tests.
        QVERIFY(folder.isDir() && folder.ownerId() == ::getuid());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // Neither the group nor others may hold any permission on it.
        QCOMPARE(folder.permissions() & others, QFile::Permissions());
        // Qt's runtime location has to resolve to the same folder.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), runtime);

        PrivateBus bus;
        if (!bus.isRunning()) QSKIP("dbus-daemon cannot be started here");
        // Starting the bus creates the services folder inside that runtime folder.
        QVERIFY(QFileInfo(runtime + QStringLiteral("/dbus-1/services")).isDir());
    }

    void revealAsksTheFileManagerWithTheExactBytes() {
        PrivateBus bus;
        if (!bus.isRunning()) QSKIP("dbus-daemon cannot be started here");
        FakeFileManager fileManager;
        QDBusConnection serverSide = bus.connect(QStringLiteral("files"));
        QVERIFY(serverSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                          &fileManager, QDBusConnection::ExportAllSlots));
        QVERIFY(serverSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        DesktopServices services(bus.connect(QStringLiteral("client")));
        // The path is passed as raw bytes, and the final byte is not valid UTF-8.
        services.reveal("/tmp/x/caf\xC3\xA9 a\xFF");
        // Each byte, the space included, is percent-encoded exactly as given, with no text
        // conversion in between.
        QTRY_COMPARE(fileManager.shownItems,
                     QStringList{QStringLiteral("file:///tmp/x/caf%C3%A9%20a%FF")});
    }
};

MERVANE_APP_TEST(DesktopBusTest);
#include "DesktopBusTest.moc"
