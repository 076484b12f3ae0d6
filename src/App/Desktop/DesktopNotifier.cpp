// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopNotifier.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

DesktopNotifier& DesktopNotifier::shared() {
    // Built on first use from the session bus and kept for the life of the process.
    static DesktopNotifier notifier(QDBusConnection::sessionBus());
    return notifier;
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {}

void DesktopNotifier::notify(const QString& identifier, const QString& title, const QString& body) {
    // With no bus connection nothing is sent and no id is recorded.
    if (!bus_.isConnected()) return;
    // The bus starts an activatable service itself; without one the call fails later.
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
                            {QStringLiteral("desktop-entry"), QStringLiteral("mervane")}};
    // The arguments follow the desktop notifications Notify call: application name, the id to
    // replace, icon, summary, body, actions, hints and expiry. A replace id of 0 asks for a new
    // notification, and -1 leaves the expiry to the server.
    call << QStringLiteral("Mervane") << shown_.value(identifier, 0u) << QString() << title << body
         << QStringList() << hints << -1;
    // The watcher is a child of the notifier and deletes itself once the reply is handled.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                // The returned id is stored only on success, so the next notify under this
                // identifier replaces that notification.
                if (!reply.isError()) shown_.insert(identifier, reply.value());
                finished->deleteLater();
            });
}
