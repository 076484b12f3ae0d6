// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/ScanSightings.hpp"
#include "Engine/Tree/Models.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Second looks at the disk after a scan. Stateless; any thread; nothing is changed on disk.
namespace QuorInsights {

// isExcluded, the exclusion test the scan applies, lives with the scan's rules
// (Engine/Scan/ScanRules.hpp).

// The broken-link walk gives up after this long and keeps what it found, as the other
// looks after a scan do.
inline constexpr std::chrono::seconds kLinkWalkBudget{20};

// Symbolic links below `root` whose target is missing (or cannot be reached), in the
// order a pre-order walk meets them, at most `limit` (none when `limit` <= 0). Links are
// never followed and packages (".app", ".photoslibrary", ".sparsebundle") never entered.
// Nothing below a skipped name (DiskScanner::skipNames), a trash folder (".Trash-<uid>",
// UserDirs::homeTrash()) or, for a walk of "/", /proc, /sys, /dev and /run is looked at.
// A folder that cannot be read is passed over; an unreadable root gives an empty list.
// Paths are `root` as given joined with the names below it. The walk holds one path and
// at most DeepWalk::kMaxOpenDepth open folders (deeper ones are not entered); it ends,
// keeping what it found, after kLinkWalkBudget or as soon as `isCancelled` (asked for
// every entry) says so.
std::vector<DeadLink> deadLinks(const std::string& root, std::int64_t limit,
                                const std::function<bool()>& isCancelled = {});

// The same list from what a scan of `root` gathered (ScanSightings): the broken links it
// met, and the folders it passed over walked here as above, in one budget. Walks `root`
// itself when the scan gathered nothing usable (not complete, or of another folder). The
// scan enters folders at any depth, so its links may lie deeper than the walk enters.
std::vector<DeadLink> deadLinks(const ScanSightings::Found& found, const std::string& root,
                                std::int64_t limit, const std::function<bool()>& isCancelled = {});

// Cloud items whose contents are not on this disk, largest first, at most `limit`.
// This platform has no file-provider placeholders in its file systems, so the list is
// always empty.
std::vector<CloudItem> offloaded(const std::string& root, std::int64_t limit);

} // namespace QuorInsights
