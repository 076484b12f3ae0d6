// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What trash folders hold (see TrashFolders), counted and removed. Nothing here follows
// a symbolic link or crosses into another file system: a link in the trash is removed as
// a link and what it points to stays. Synchronous; any thread.
namespace TrashContents {

// The entries of the files/ folders of `trashFolders`.
std::int64_t count(const std::vector<std::string>& trashFolders);

// Removes everything in files/ and info/ of each folder. An item that cannot be removed
// whole keeps its ".trashinfo", so it can still be put back. True only when every files/
// and info/ folder is empty afterwards (or absent).
bool removeAll(const std::vector<std::string>& trashFolders);

} // namespace TrashContents
