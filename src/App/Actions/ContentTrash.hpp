// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ScanSession;

// The main window's own moves to the Trash: the action dialog's "Move to Trash" and the
// protected-location alert's. Neither is recorded for "Put Back": `lastTrashed` keeps
// the batch it held. Neither shows a message, whether the move worked or not; the
// rescan that follows shows what happened. Main thread only; the move itself is a rename
// made on this thread.
//
// QML (singleton `ContentTrash`):
//   ContentTrash.trash(ScanSession.menuNode)   // the dialog's "Move to Trash"
//   ContentTrash.moveProtected()               // the alert's "Move to Trash"
//   ContentTrash.dismissProtected()            // the alert's "Cancel" or any dismissal
//   ContentTrash.protectedMessage              // the alert's message
class ContentTrash : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The reason the held node is protected, a blank line and its path; empty while the
    // session holds no refused node.
    Q_PROPERTY(QString protectedMessage READ protectedMessage NOTIFY protectedMessageChanged)

public:
    explicit ContentTrash(ScanSession& session, QObject* parent = nullptr);

    // The instance over the shared session, made on first use and again whenever another
    // session has become the shared one.
    static ContentTrash* create(class QQmlEngine*, class QJSEngine*);

    // A protected node (CriticalPaths, with the user's home folder) becomes the session's
    // `criticalWarning` and nothing moves; any other node moves to the Trash and the scan
    // root is scanned again. Either way the dialog's `menuNode` is cleared.
    Q_INVOKABLE void trash(const NodeRef& node);
    // Moves the node held in `criticalWarning`, and only that one, without asking the
    // protection rules again, then scans again; clears `criticalWarning` first. Nothing
    // when no node is held.
    Q_INVOKABLE void moveProtected();
    // Clears `criticalWarning`; nothing moves.
    Q_INVOKABLE void dismissProtected();

    QString protectedMessage() const;

signals:
    void protectedMessageChanged();

private:
    ScanSession& session_;
};
