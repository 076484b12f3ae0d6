// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where screenshots land on this platform, read from the environment and the user's
// user-dirs.dirs at each call. Any thread.
namespace ScreenshotFolders {

// A folder named in $XDG_CONFIG_HOME/user-dirs.dirs (`key` as in XDG_<key>_DIR):
// "$HOME/…" or an absolute path, quoted; absent when not named there.
std::optional<std::string> userDir(std::string_view key);

// The user's Desktop: XDG_DESKTOP_DIR, else ~/Desktop.
std::string desktop();

// Where GNOME Shell saves its screenshots: "Screenshots" in XDG_PICTURES_DIR, else in
// the home folder. GNOME translates the folder's name; only the English one is known.
std::string gnomeScreenshots();

// The folders the screenshot watcher looks at, Desktop first, without repeats.
std::vector<std::string> watched();

} // namespace ScreenshotFolders
