// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>

// Posts notifications through the desktop's notification service
// (org.freedesktop.Notifications). A notification posted again under the same
// identifier replaces the earlier one. Without a service on the bus nothing happens.
class DesktopNotifier {
public:
    static DesktopNotifier& shared();

    // Returns true when the service took the notification.
    bool notify(const QString& identifier, const QString& title, const QString& body);

private:
    QHash<QString, uint> shown_; // identifier -> the service's id, to replace it
};
