// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The user's folders on this platform, read from the environment at each call
// ($HOME, else the password database; the XDG base directories with their defaults).
namespace UserDirs {

std::string home();
std::string dataHome();   // $XDG_DATA_HOME or ~/.local/share
std::string configHome(); // $XDG_CONFIG_HOME or ~/.config
std::string cacheHome();  // $XDG_CACHE_HOME or ~/.cache
// The desktop's home trash, never entered by a walk.
std::string homeTrash(); // dataHome() + "/Trash"

} // namespace UserDirs
