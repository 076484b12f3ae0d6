// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The counts of one scan tree; nodes == files + folders.
struct ScanStats {
    std::int64_t nodes = 0;
    std::int64_t files = 0;   // isDir false: files and remainder entries
    std::int64_t folders = 0; // isDir true
    double duration = 0;      // seconds, as passed in
    std::int64_t bytes = 0;   // the root's size
    friend bool operator==(const ScanStats&, const ScanStats&) = default;
};
MERVANE_HASH_FIELDS(ScanStats, v.nodes, v.files, v.folders, v.duration, v.bytes);

// Questions about a finished tree. The node pointers returned point into the tree passed
// in and live as long as it does.
namespace ScanInsights {

ScanStats stats(const DiskNode& root, double duration);
// Files (never folders, packages or remainder entries), largest first, walk order among
// equals, at most `limit`.
std::vector<const DiskNode*> largestFiles(const DiskNode& root, std::int64_t limit);
// Folders that hold nothing at all, sorted by path, at most `limit` (the first met in
// the walk). The root, applications and packages never count.
std::vector<const DiskNode*> emptyFolders(const DiskNode& root, std::int64_t limit);
// The nodes from `from` down to the node whose path is `to`; nothing when the tree
// does not hold it.
std::optional<std::vector<const DiskNode*>> chain(const DiskNode& from, const std::string& to);

} // namespace ScanInsights
