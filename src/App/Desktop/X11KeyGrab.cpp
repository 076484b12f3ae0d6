// SPDX-License-Identifier: MIT
#include "App/Desktop/X11KeyGrab.hpp"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct FreeSymbols {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Every key code that produces `keysym`, in the server's order.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> codes;
    if (xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym)) {
        for (const xcb_keycode_t* code = list; *code != XCB_NO_SYMBOL; ++code)
            codes.push_back(*code);
        std::free(list);
    }
    return codes;
}

// The modifier bit Num Lock sets on this server; Mod2, the usual one, when it cannot be
// told.
std::uint16_t numLockMask(xcb_connection_t* c, xcb_key_symbols_t* symbols) {
    const std::vector<xcb_keycode_t> numLock = keycodesOf(symbols, XK_Num_Lock);
    const Reply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
    if (numLock.empty() || !mapping) return XCB_MOD_MASK_2;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    return XCB_MOD_MASK_2;
}

std::vector<std::uint16_t> lockCombinations(std::uint16_t numLock) {
    return {0, XCB_MOD_MASK_LOCK, numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
}

void ungrab(xcb_connection_t* c, xcb_window_t root, xcb_keycode_t keycode, std::uint16_t modifiers,
            std::uint16_t numLock) {
    for (std::uint16_t locks : lockCombinations(numLock))
        xcb_ungrab_key(c, keycode, root, modifiers | locks);
    xcb_flush(c);
}

} // namespace

std::unique_ptr<X11KeyGrab> X11KeyGrab::grab(std::uint32_t keysym, std::uint16_t modifiers,
                                             std::function<void()> pressed) {
    xcb_connection_t* c = qtConnection();
    if (!c || xcb_connection_has_error(c)) return nullptr;
    const std::unique_ptr<xcb_key_symbols_t, FreeSymbols> symbols(xcb_key_symbols_alloc(c));
    if (!symbols) return nullptr;
    const std::vector<xcb_keycode_t> keycodes = keycodesOf(symbols.get(), keysym);
    if (keycodes.empty()) return nullptr;
    const xcb_keycode_t keycode = keycodes.front();
    const std::uint16_t numLock = numLockMask(c, symbols.get());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return nullptr;
    const xcb_window_t root = screen->root;

    // Not owner events: a press goes to the root window even while one of this process's
    // own windows has the focus, so it is always seen here.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t locks : lockCombinations(numLock))
        cookies.push_back(xcb_grab_key_checked(c, 0, root, modifiers | locks, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool granted = true;
    for (const xcb_void_cookie_t& cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            granted = false; // BadAccess: another client holds this combination
            std::free(error);
        }
    if (!granted) {
        // Ungrabbing a combination this client does not hold leaves the holder's alone.
        ungrab(c, root, keycode, modifiers, numLock);
        return nullptr;
    }
    std::unique_ptr<X11KeyGrab> grab(new X11KeyGrab(
        c, root, keycode, modifiers, XCB_MOD_MASK_LOCK | numLock, std::move(pressed)));
    QCoreApplication::instance()->installNativeEventFilter(grab.get());
    return grab;
}

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, std::uint32_t root, std::uint8_t keycode,
                       std::uint16_t modifiers, std::uint16_t lockMasks,
                       std::function<void()> pressed)
    : connection_(connection)
    , root_(root)
    , keycode_(keycode)
    , modifiers_(modifiers)
    , lockMasks_(lockMasks)
    , pressed_(std::move(pressed)) {}

X11KeyGrab::~X11KeyGrab() {
    // The filter leaves the application by itself; the grab only while Qt's connection is
    // still the one it was made on.
    if (qtConnection() == connection_)
        ungrab(connection_, root_, keycode_, modifiers_,
               static_cast<std::uint16_t>(lockMasks_ & ~XCB_MOD_MASK_LOCK));
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    constexpr std::uint16_t modifierBits = 0xff; // Shift, Lock, Control, Mod1 to Mod5
    if (press->event != root_ || press->detail != keycode_ ||
        (press->state & modifierBits & ~lockMasks_) != modifiers_)
        return false;
    pressed_();
    // Not consumed: Qt then takes the press's time as the user's latest action, which the
    // window manager asks for before it lets an activation that follows through.
    return false;
}
