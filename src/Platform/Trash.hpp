// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Moves to the desktop's Trash (the freedesktop.org trash layout) that can be
// put back, and the count and emptying of the same trash folders. Synchronous; any thread.
namespace Trash {

struct MoveResult {
    std::vector<TrashedItem> items;  // what moved, in input order
    std::vector<std::string> errors; // what did not, exactly as passed
};

// Present when the path moved; trashPath is where it went, `original` the path as passed.
// The item is renamed, never copied: when no trash on its own file system can take it
// (or it is gone, a mount point, or the trash itself), nothing moves. A symbolic link is
// moved as the link.
std::optional<TrashedItem> moveRecording(const std::string& path);
MoveResult moveManyRecording(const std::vector<std::string>& paths);
// True when the item is back at `original`, its missing folders made again. Never
// replaces an existing item, and false with nothing moved when the trash no longer holds
// the item under trashPath with a record naming `original` (emptied, the name reused).
bool putBack(const TrashedItem& item);

// Items in the user's trash folders (home trash and the per-volume ones).
std::int64_t itemCount();
// Removes everything in those trash folders, never following a link out of them; true
// only when they are empty afterwards.
bool empty();

// A terminal in the folder (the path itself, or its parent when it is not a folder).
void openTerminal(const std::string& path);
// The path in a code editor when one is installed, else with the default application.
void openInEditor(const std::string& path);

} // namespace Trash
