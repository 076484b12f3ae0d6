// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// What one place of the reclaim catalogue takes on disk, counted as the map counts a
// folder. Stateless; any thread; blocks its caller for the walk.
namespace PlaceSize {

// As long as one place may take to measure (du was given as long).
inline constexpr std::chrono::seconds kTimeLimit{30};

// The allocated bytes of the files at and below `path`: each file and other entry that is
// neither a folder nor a symbolic link by its own blocks, each path in full (as the map
// counts hard links), and no folder's own blocks, so a place holding only empty folders
// measures 0. A symbolic link is never followed and adds nothing, `path` itself included.
// Folders of other file systems mounted below are walked, as du walked them; folders
// nested deeper than DeepWalk::kMaxOpenDepth are not entered. 0 when `path` cannot be read
// or the walk outlasts `timeLimit` (it cannot tell).
std::int64_t allocatedBytes(const std::string& path,
                            std::chrono::milliseconds timeLimit = kTimeLimit);

} // namespace PlaceSize
