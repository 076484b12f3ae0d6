// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the desktop keeps for every application in the user's folders (fonts, icons,
// themes, menus, MIME data, the Trash, keyrings, autostart, user services, ...): never
// one application's leftover, whatever it is called. Pure; any thread.
namespace SharedFolders {

// Each as a path relative to the home folder (".local/share/fonts"), in one list.
const std::vector<std::string_view>& relativePaths();

// `path` is one of them below `home`, its name compared without regard to letter case
// ("~/.local/share/Fonts" is shared as well).
bool contains(const std::string& home, const std::string& path);

} // namespace SharedFolders
