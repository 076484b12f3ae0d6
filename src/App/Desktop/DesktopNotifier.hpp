// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

// Posts notifications through the desktop's notification service
// (org.freedesktop.Notifications). A notification posted again under the same
// identifier replaces the earlier one. Without a service on the bus nothing happens.
// Main thread; nothing here waits for the bus or the service, so a slow or stuck
// notification server never holds up the window.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    // The notifier on the session bus.
    static DesktopNotifier& shared();
    explicit DesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);

    // Sends the notification and returns at once; the service's reply arrives later
    // through the event loop, and a refusal or an error is dropped.
    void notify(const QString& identifier, const QString& title, const QString& body);

    // The service's id of the notification last shown under `identifier`, 0 until a
    // reply has come.
    uint shownId(const QString& identifier) const { return shown_.value(identifier, 0u); }

private:
    QDBusConnection bus_;
    QHash<QString, uint> shown_; // identifier -> the service's id, to replace it
};
