// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The folders Mervane writes its own files into: its data (the scan store), its settings
// and its cache, each an "Ostrel" folder in the user's XDG data, config and cache folder.
// Nothing in them is ever offered for a move. Read from the environment at each call;
// any thread.
namespace OwnFolders {

std::string data();   // $XDG_DATA_HOME/Ostrel
std::string config(); // $XDG_CONFIG_HOME/Ostrel
std::string cache();  // $XDG_CACHE_HOME/Ostrel

// The three folders, each also as its symbolic links resolve where that spelling differs,
// so a path reached through a link to one of them is caught as well.
std::vector<std::string> all();

// Whether `path` is one of `folders`, lies inside one, or holds one (moving it would take
// the folder along). "Inside" is "equal, or followed by /": /a/bc is not inside /a/b.
bool touches(const std::string& path, const std::vector<std::string>& folders);

} // namespace OwnFolders
