// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The application in front, as the window system tells it. Any thread; each call asks
// the X server afresh and may wait for its answers.
namespace FrontApplication {

// The class part of WM_CLASS (the instance part when the class is empty) of the window
// that X11's _NET_ACTIVE_WINDOW names, as UTF-8; "" with no X11 display, no active
// window (a Wayland-only session shows none) or no class.
std::string name();

} // namespace FrontApplication
