// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <string>

class QuickLook;
class SessionServices;

// The shared file actions on one item, each implemented once: "Reveal in Finder",
// "Open", "Quick Look" and "Copy Path", beside the terminal and editor launches the
// action dialog and the map's context menu offer. None reports a failure; what the file
// manager or the opened program does with a path that no longer exists is theirs.
//
// From QML (singleton `NodeActions`), each action takes a nodeRef, a path string or a
// byte array. Prefer the nodeRef where one is at hand: it carries the node's exact path
// bytes, which a string cannot for names that are not UTF-8; a byte array is taken as
// the exact bytes. An invalid nodeRef or an empty path does nothing.
//   NodeActions.revealInFinder(node)   NodeActions.open(hit.path)
//   NodeActions.quickLook(node)        NodeActions.copyPath(node)
//   NodeActions.openTerminal(node)     NodeActions.openInEditor(node)
// From C++, the std::string overloads take the path's bytes.
//
// Main thread only.
class NodeActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    NodeActions(SessionServices& services, QuickLook& preview, QObject* parent = nullptr);

    // The instance QML's singleton hands out: the one set with setShared, else one over
    // the shared session's services and QuickLook::shared(), made on first use.
    static void setShared(NodeActions* actions);
    static NodeActions& shared();
    static NodeActions* create(class QQmlEngine*, class QJSEngine*);

    // Shows the item selected in the file manager.
    void revealInFinder(const std::string& path);
    // Opens the item with its default application.
    void open(const std::string& path);
    // Previews the item in the preview window (QuickLook::show).
    void quickLook(const std::string& path);
    // Replaces the clipboard with the path as plain text, nothing appended.
    void copyPath(const std::string& path);
    // A terminal in the item's folder (the item itself when it is a folder).
    void openTerminal(const std::string& path);
    // The item in a code editor, else with its default application.
    void openInEditor(const std::string& path);

    Q_INVOKABLE void revealInFinder(const QVariant& target);
    Q_INVOKABLE void open(const QVariant& target);
    Q_INVOKABLE void quickLook(const QVariant& target);
    Q_INVOKABLE void copyPath(const QVariant& target);
    Q_INVOKABLE void openTerminal(const QVariant& target);
    Q_INVOKABLE void openInEditor(const QVariant& target);

private:
    SessionServices& services_;
    QuickLook& preview_;
};
