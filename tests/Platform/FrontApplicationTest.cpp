// SPDX-License-Identifier: MIT
#include "Platform/FrontApplication.hpp"

#include "support/ScopedEnv.hpp"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// An Xvfb of the test's own, on the first free display number.
class OwnXServer {
public:
    // Starts Xvfb with -displayfd, which writes the display number it chose and then a newline to
    // the pipe. Each byte is read after a poll of up to 10 s. display_ stays empty if the fork or
    // exec fails, the server times out, or the pipe closes early.
    OwnXServer() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        pid_ = ::fork();
        // In the child, the write end's number is passed to Xvfb. _exit(127) after a failed exec
        // skips the parent's exit handlers.
        if (pid_ == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "320x200x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // Kept open while the server runs: it fails when it cannot write the number whole.
        readEnd_ = pipeFds[0];
        std::string number;
        pollfd ready{readEnd_, POLLIN, 0};
        char c = 0;
        // Reading stops at the newline, at end of file, on an error or on a timeout.
        while (pid_ > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(readEnd_, &c, 1) == 1 &&
               c != '\n')
            number += c;
        // Only a number ended by a newline is taken as a display.
        if (c == '\n' && !number.empty()) display_ = ":" + number;
    }
    // Stops the server and reaps it before closing the pipe it writes to.
    ~OwnXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (readEnd_ >= 0) ::close(readEnd_);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    std::string display_;
};

// Interns the atom, creating it if it is missing. xcb returns the reply in memory the caller frees
// with free.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

// With DISPLAY unset there is no server to ask, so the name is empty.
TEST(FrontApplication, NothingWithoutAnXDisplay) {
    ScopedEnv display("DISPLAY", std::nullopt);
    EXPECT_EQ(FrontApplication::name(), "");
}

// Points _NET_ACTIVE_WINDOW on the root at the test's own window, then sets several WM_CLASS
// values. WM_CLASS holds an instance and then a class, each ended by NUL. The class is expected;
// the instance is used when the class is empty. Latin-1 bytes come out as UTF-8, so 0xE9 becomes
// C3 A9.
TEST(FrontApplication, ClassOfTheActiveWindow) {
    OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    ScopedEnv display("DISPLAY", server.display());
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");

    EXPECT_EQ(FrontApplication::name(), ""); // no window manager has named one

    struct Case {
        std::string wmClass;
        std::string expected;
    };
    // The explicit lengths keep the embedded NULs that separate the two parts.
    const Case cases[] = {
        {std::string("gnome-terminal-server\0Gnome-terminal\0", 38), "Gnome-terminal"},
        {std::string("caf\xE9\0Caf\xE9 Cr\xE8me\0", 16), "Caf\xC3\xA9 Cr\xC3\xA8me"}, // Latin-1
        {std::string("only-instance\0\0", 15), "only-instance"},
    };
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1,
                        &window);
    for (const Case& k : cases) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(k.wmClass.size()), k.wmClass.data());
        // A round trip makes sure the server has applied the property change before
        // FrontApplication reads it over its own connection.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
        EXPECT_EQ(FrontApplication::name(), k.expected);
    }
    xcb_disconnect(c);
}

} // namespace
