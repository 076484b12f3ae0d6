// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class X11KeyGrab;

// The system-wide Ctrl+Shift+Space: brings the application to the front and asks the main
// window to open its file search. One process-wide instance, never released; the grab
// stays for the life of the process. Main thread only.
class GlobalHotKey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whether this process holds the key combination.
    Q_PROPERTY(bool registered READ registered NOTIFY registeredChanged)

public:
    ~GlobalHotKey() override;

    static GlobalHotKey& shared();
    static GlobalHotKey* create(class QQmlEngine*, class QJSEngine*);

    // Grabs the combination on the X server, once per process; later calls do nothing.
    // Without X11 (Wayland, offscreen), or while another client holds the combination,
    // nothing is grabbed and nothing is reported: `registered` stays false.
    void install();
    bool registered() const { return grab_ != nullptr; }

    // What a press does: on a later turn of the event loop, activates the application's
    // visible main windows, then emits quickSearch().
    void pressed();

signals:
    void registeredChanged();
    // The in-process request "ostrel.quickSearch": open the file search. The main window
    // observes it; it carries nothing.
    void quickSearch();

private:
    GlobalHotKey();
    static void activateApplication();

    bool installed_ = false;
    std::unique_ptr<X11KeyGrab> grab_;
};
