// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopNotifier.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

DesktopNotifier& DesktopNotifier::shared() {
    static DesktopNotifier notifier;
    return notifier;
}

bool DesktopNotifier::notify(const QString& identifier, const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusConnectionInterface* names = bus.interface();
    if (!names || !names->isServiceRegistered(kService).value()) {
        // The service may be activatable without running yet.
        const auto activatable = names ? names->activatableServiceNames().value() : QStringList();
        if (!activatable.contains(kService)) return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
                            {QStringLiteral("desktop-entry"), QStringLiteral("mervane")}};
    call << QStringLiteral("Mervane") << shown_.value(identifier, 0u) << QString() << title << body
         << QStringList() << hints << -1;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    shown_.insert(identifier, reply.arguments().constFirst().toUInt());
    return true;
}
