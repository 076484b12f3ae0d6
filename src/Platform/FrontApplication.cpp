// SPDX-License-Identifier: MIT
#include "Platform/FrontApplication.hpp"

#include "Engine/System/Utf8.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace FrontApplication {

namespace {

// Closes the connection whenever a Connection goes out of scope, so each early return in name()
// disconnects.
struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;
// xcb replies are allocated with malloc and belong to the caller, so std::free releases them.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type) {
    // delete is 0, so the property stays. The length of 1024 is in 32-bit units, so at most 4096
    // bytes of value are read.
    return {xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr),
            &std::free};
}

// ICCCM's STRING is Latin-1.
std::string fromLatin1(std::string_view bytes) {
    std::string out;
    // Each byte is its own code point: 0xE9 becomes U+00E9, two bytes in UTF-8.
    for (unsigned char b : bytes)
        Utf8::appendScalar(out, b);
    return out;
}

} // namespace

std::string name() {
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY returns before trying to connect, since xcb_connect with a null
    // name reads DISPLAY.
    if (!display || !*display) return {};
    Connection c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get())) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    if (!screen) return {};

    const xcb_atom_t active = atom(c.get(), "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE) return {};
    const auto activeReply = property(c.get(), screen->root, active, XCB_ATOM_WINDOW);
    // A window id needs format 32 and at least 4 bytes; only the first window named is used.
    if (!activeReply || activeReply->format != 32 ||
        xcb_get_property_value_length(activeReply.get()) < 4)
        return {};
    xcb_window_t window = 0;
    std::memcpy(&window, xcb_get_property_value(activeReply.get()), sizeof window);
    if (window == XCB_WINDOW_NONE) return {};

    const auto classReply = property(c.get(), window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!classReply || classReply->format != 8) return {};
    const std::string_view value(
        static_cast<const char*>(xcb_get_property_value(classReply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(classReply.get())));
    // "instance\0class\0"
    const auto split = value.find('\0');
    const std::string_view instance = value.substr(0, split);
    std::string_view klass = split == std::string_view::npos ? "" : value.substr(split + 1);
    klass = klass.substr(0, klass.find('\0'));
    return fromLatin1(klass.empty() ? instance : klass);
}

} // namespace FrontApplication
