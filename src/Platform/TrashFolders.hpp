// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Where this platform's trash folders are. A trash folder holds files/ (the items) and
// info/ (one ".trashinfo" per item). The home trash is UserDirs::homeTrash(); a volume's
// own is $top/.Trash/$uid (when $top/.Trash is a real folder with the sticky bit) or
// $top/.Trash-$uid. Synchronous; any thread.
namespace TrashFolders {

// The trash folder that takes an item on `device` whose folder is `itemFolder`: the home
// trash when it lies on that device, made with mode 0700 when missing; otherwise the
// volume trash at the top of the item's file system, made when missing. Nothing when no
// trash on that device can be used (a volume trash that is a symbolic link or not ours
// is never used).
std::optional<std::string> forItem(const std::string& itemFolder, dev_t device);

// The folder where the file system of `folder` (which lies on `device`) is mounted.
std::string mountTop(const std::string& folder, dev_t device);

// The volume trash at `top` that takes new items ($top/.Trash/$uid first, else
// $top/.Trash-$uid), made when missing; nothing when neither can be used.
std::optional<std::string> volumeTrash(const std::string& top);

// The mount points of the file systems that can hold files, from the text of a mounts
// table (/proc/self/mounts), in its order; kernel and pseudo file systems left out.
std::vector<std::string> mountPoints(std::string_view mountsTable);

// The home trash and every volume trash folder of ours at `mountTops` that exists, each
// once.
std::vector<std::string> existing(const std::vector<std::string>& mountTops);
// existing() for every mounted file system.
std::vector<std::string> all();

} // namespace TrashFolders
