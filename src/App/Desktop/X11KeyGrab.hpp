// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

// One key combination grabbed on the X server's root window through Qt's own
// connection, so that the server hands its presses to this process whichever
// application has the focus. Main thread only; the grab lasts as long as the object.
class X11KeyGrab : public QAbstractNativeEventFilter {
public:
    // Grabs `keysym` with `modifiers` (X modifier masks: Shift, Control, Mod1, ...) in every
    // combination of Caps Lock and Num Lock, and installs the event filter on the
    // application. `pressed` runs inside Qt's event handling at each press, so it should
    // only queue its work. Null, with nothing left grabbed, when Qt does not run on X11,
    // the keyboard has no key for `keysym`, or another client holds any of the
    // combinations. Asks the server and waits for its answers (a few round trips).
    static std::unique_ptr<X11KeyGrab> grab(std::uint32_t keysym, std::uint16_t modifiers,
                                            std::function<void()> pressed);
    ~X11KeyGrab() override;

    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11KeyGrab(xcb_connection_t* connection, std::uint32_t root, std::uint8_t keycode,
               std::uint16_t modifiers, std::uint16_t lockMasks, std::function<void()> pressed);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint8_t keycode_;
    std::uint16_t modifiers_;
    std::uint16_t lockMasks_; // Caps Lock and Num Lock, ignored when a press is matched
    std::function<void()> pressed_;
};
