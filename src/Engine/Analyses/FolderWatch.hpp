// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Analyses/ScanDiff.hpp"

#include <cstdint>
#include <string>

// A one-level picture of a folder: each direct child's allocated bytes and, under the
// folder's own path, their sum.
struct FolderSnapshot {
    std::string path; // the folder, symbolic links resolved
    SizeMap sizes;
    friend bool operator==(const FolderSnapshot&, const FolderSnapshot&) = default;
};

namespace FolderWatch {

inline constexpr std::int64_t kEntryCap = 8000;

// Never fails: a folder that cannot be listed gives an empty map.
FolderSnapshot snapshot(const std::string& path);
// Allocated bytes of the non-folder entries below `folder`, looking at most `cap` entries.
std::int64_t allocatedTree(const std::string& folder, std::int64_t cap);

} // namespace FolderWatch
