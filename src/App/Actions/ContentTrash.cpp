// SPDX-License-Identifier: MIT
#include "App/Actions/ContentTrash.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/System/CriticalPaths.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Platform/Trash.hpp"

#include <QJSEngine>
#include <QPointer>

ContentTrash::ContentTrash(ScanSession& session, QObject* parent)
    : QObject(parent)
    , session_(session) {
    // The alert's message is built from the session's criticalWarning node, so every change to
    // that node is forwarded as protectedMessageChanged, and QML reads the message again.
    connect(&session_, &ScanSession::criticalWarningChanged, this,
            &ContentTrash::protectedMessageChanged);
}

ContentTrash* ContentTrash::create(QQmlEngine*, QJSEngine*) {
    // Owned by its session, so it goes with it; a session shared later gets its own.
    static QPointer<ContentTrash> instance;
    ScanSession* session = ScanSession::create(nullptr, nullptr);
    // The cached instance is rebuilt in two cases: the QPointer is null because its parent session
    // was destroyed, or ScanSession::create now returns a different session. Parenting the
    // instance to that session ties its lifetime to the session's.
    if (!instance || &instance->session_ != session) instance = new ContentTrash(*session, session);
    // CppOwnership keeps the QML engine from deleting an object that its session owns.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void ContentTrash::trash(const NodeRef& node) {
    if (!node.isValid()) return;
    // A protected path moves nothing. The node is held as the session's warning for the alert, and
    // menuNode is still cleared on this path, as on the moving one.
    if (CriticalPaths::isCritical(node->path, UserDirs::home())) {
        session_.setCriticalWarning(node);
        session_.resetMenuNode();
        return;
    }
    // Not a batch "Put Back" restores, but the lists drop the item all the same.
    if (const auto item = Trash::moveRecording(node->path)) session_.noteMoved({*item});
    session_.resetMenuNode();
    // The rescan runs whether or not the move worked, so the view shows what is actually on disk.
    session_.rescan();
}

void ContentTrash::moveProtected() {
    const NodePtr node = session_.criticalWarningNode();
    if (!node) return;
    // The warning is cleared before the move, so the alert's message empties whatever the move's
    // result.
    session_.resetCriticalWarning();
    if (const auto item = Trash::moveRecording(node->path)) session_.noteMoved({*item});
    session_.rescan();
}

void ContentTrash::dismissProtected() {
    session_.resetCriticalWarning();
}

QString ContentTrash::protectedMessage() const {
    const NodePtr node = session_.criticalWarningNode();
    if (!node) return {};
    // For example, the reason text, then "\n\n", then the full path, all in one string.
    return toQString(CriticalPaths::reason(node->path, UserDirs::home())) + QStringLiteral("\n\n") +
           toQString(node->path);
}
