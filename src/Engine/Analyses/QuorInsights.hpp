// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Second looks at the disk after a scan. Stateless; any thread; nothing is changed on disk.
namespace QuorInsights {

// isExcluded, the exclusion test the scan applies, lives with the scan's rules
// (Engine/Scan/ScanRules.hpp).

// Symbolic links below `root` whose target is missing (or cannot be reached), in the
// order a pre-order walk meets them, at most `limit` (none when `limit` <= 0). Links are
// never followed and packages (".app", ".photoslibrary", ".sparsebundle") never entered.
// Nothing below a skipped name (DiskScanner::skipNames), a trash folder (".Trash-<uid>",
// UserDirs::homeTrash()) or, for a walk of "/", /proc, /sys, /dev and /run is looked at.
// A folder that cannot be read is passed over; an unreadable root gives an empty list.
// Paths are `root` as given joined with the names below it.
std::vector<DeadLink> deadLinks(const std::string& root, std::int64_t limit);

// Cloud items whose contents are not on this disk, largest first, at most `limit`.
// This platform has no file-provider placeholders in its file systems, so the list is
// always empty.
std::vector<CloudItem> offloaded(const std::string& root, std::int64_t limit);

} // namespace QuorInsights
