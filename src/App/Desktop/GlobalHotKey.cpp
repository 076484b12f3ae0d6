// SPDX-License-Identifier: MIT
#include "App/Desktop/GlobalHotKey.hpp"

#include "App/Desktop/X11KeyGrab.hpp"

#include <QGuiApplication>
#include <QJSEngine>
#include <QWindow>
#include <X11/keysym.h>
#include <xcb/xproto.h>

GlobalHotKey::GlobalHotKey() = default;
GlobalHotKey::~GlobalHotKey() = default;

GlobalHotKey& GlobalHotKey::shared() {
    // Created on the heap and never deleted, so the instance and its grab last for the whole
    // process.
    static GlobalHotKey* instance = new GlobalHotKey;
    return *instance;
}

GlobalHotKey* GlobalHotKey::create(QQmlEngine*, QJSEngine*) {
    GlobalHotKey* instance = &shared();
    // C++ ownership keeps the QML engine from ever deleting the shared instance.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void GlobalHotKey::install() {
    if (installed_) return;
    // The flag is set before grabbing, so a grab that fails is never retried.
    installed_ = true;
    // The grab is Ctrl+Shift+Space, and it is null when the grab could not be made.
    grab_ = X11KeyGrab::grab(XK_space, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                             [this] { pressed(); });
    // The signal fires only when the grab is held, since `registered` starts false.
    if (grab_) emit registeredChanged();
}

void GlobalHotKey::pressed() {
    // The queued call moves the work out of the grab's callback and onto a later turn of the event
    // loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            activateApplication();
            emit quickSearch();
        },
        Qt::QueuedConnection);
}

void GlobalHotKey::activateApplication() {
    // A hidden (closed) window stays hidden, as activating an application shows nothing
    // by itself; tool windows such as the preview are not raised.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Hidden windows, windows with a transient parent, and window types other than plain
        // Qt::Window are skipped.
        if (!window->isVisible() || window->transientParent() || window->type() != Qt::Window)
            continue;
        window->raise();
        window->requestActivate();
    }
}
