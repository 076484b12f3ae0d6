// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A message bus of its own (dbus-daemon with the session configuration) for one test,
// so services can be faked without a desktop; stopped at the end of the scope.
// isRunning() is false where dbus-daemon cannot be started; the test should then skip.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000)) return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }

    // A connection of its own to the bus, under a name unique to this bus.
    QDBusConnection connect(const QString& name) {
        const QString unique = name + QLatin1Char('@') + address_;
        names_.append(unique);
        return QDBusConnection::connectToBus(address_, unique);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};
