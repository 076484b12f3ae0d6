// SPDX-License-Identifier: MIT
#include "App/Actions/NodeActions.hpp"

#include "App/Preview/QuickLook.hpp"
#include "App/Session/NodeRef.hpp"
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Session/SessionServices.hpp"
#include "Platform/Trash.hpp"

#include <QCoreApplication>
#include <QJSEngine>

namespace {

// The pointer shared() hands out. It is not owned here: setShared stores whatever it is given, and
// the instance shared() makes itself is parented to the application object.
NodeActions* gShared = nullptr;

} // namespace

NodeActions::NodeActions(SessionServices& services, QuickLook& preview, QObject* parent)
    : QObject(parent)
    , services_(services)
    , preview_(preview) {}

void NodeActions::setShared(NodeActions* actions) {
    gShared = actions;
}

NodeActions& NodeActions::shared() {
    // Built lazily, and only when nothing was set through setShared. It is wired to the shared
    // session's services and the shared preview window.
    if (!gShared)
        gShared = new NodeActions(ScanSession::create(nullptr, nullptr)->services(),
                                  QuickLook::shared(), QCoreApplication::instance());
    return *gShared;
}

NodeActions* NodeActions::create(QQmlEngine*, QJSEngine*) {
    NodeActions* instance = &shared();
    // CppOwnership stops the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void NodeActions::revealInFinder(const std::string& path) {
    // Every std::string action drops an empty path before it reaches the services, the preview or
    // the platform helpers, so an empty target launches nothing.
    if (!path.empty()) services_.reveal(path);
}

void NodeActions::open(const std::string& path) {
    if (!path.empty()) services_.open(path);
}

void NodeActions::quickLook(const std::string& path) {
    if (!path.empty()) preview_.show(path);
}

void NodeActions::copyPath(const std::string& path) {
    if (!path.empty()) services_.copyText(toQString(path));
}

void NodeActions::openTerminal(const std::string& path) {
    // Terminal and editor launches go through the platform Trash helpers, not through services_.
    if (!path.empty()) Trash::openTerminal(path);
}

void NodeActions::openInEditor(const std::string& path) {
    if (!path.empty()) Trash::openInEditor(path);
}

// Each QVariant overload reduces the QML argument to path bytes with pathBytesOf. It then hands
// them to the matching std::string overload, which does the empty check.
void NodeActions::revealInFinder(const QVariant& target) {
    revealInFinder(pathBytesOf(target));
}
void NodeActions::open(const QVariant& target) {
    open(pathBytesOf(target));
}
void NodeActions::quickLook(const QVariant& target) {
    quickLook(pathBytesOf(target));
}
void NodeActions::copyPath(const QVariant& target) {
    copyPath(pathBytesOf(target));
}
void NodeActions::openTerminal(const QVariant& target) {
    openTerminal(pathBytesOf(target));
}
void NodeActions::openInEditor(const QVariant& target) {
    openInEditor(pathBytesOf(target));
}
