// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/ScanSightings.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// Walks a folder into the tree of allocated sizes the map shows. Stateless: several walks
// may run at once. Symbolic links are never followed.
namespace DiskScanner {

inline constexpr std::int64_t kSmallFileBytes = 262144; // files below get no node of their own...
inline constexpr int kMaxDepth = 12;                    // ...nodes at this depth have no children
inline constexpr std::size_t kMaxChildren = 80;         // plus at most one remainder entry

struct ScanOptions {
    std::function<void(const std::string&)> progress; // progress texts
    std::function<void(double)> percent;              // 0...1
    std::function<bool()> isCancelled;
    std::set<std::string> extraNames;       // entry names to skip, exactly
    std::set<std::string> extraSuffixes;    // endings of lowercased names to skip
    std::vector<std::string> extraPrefixes; // excluded folders (QuorInsights::isExcluded)
    bool expandPackages = false;
    // When given (with its limits set), filled with what the after-scan looks need
    // (ScanSightings). Not gathered while packages are expanded.
    ScanSightings::Found* sightings = nullptr;
};

// The tree below `root` (its symbolic links resolved once; no link is followed). Never
// fails: an unreadable root gives a root node of size 0 without children (percent 1.0, no
// text). The walk runs on threads of its own, as many as the processors the process may use
// (at most 32), and spares in place of those that wait for the disk, up to 32 threads in
// all; they are joined before scan returns. Several scans may run at once. The three
// callbacks are called only on the calling thread, in the order and with the values one sequential
// pre-order walk would send them (children of equal size may come in any order in the
// tree). isCancelled is asked for every top-level entry, at every 1500-entry step, every
// few milliseconds while the walk runs and once after it; a cancelled walk sends
// "Cancelled", never 1.0 or "Building map…", and returns the partial tree.
DiskNode scan(const std::string& root, const ScanOptions& options = {});

// The components of `path` below `root`, both with symbolic links resolved: empty when
// they are the same folder, nothing when `path` is not below `root`.
std::optional<std::vector<std::string>> relativeParts(const std::string& root,
                                                      const std::string& path);

// Allocated bytes of one entry: from `values` when given, else from lstat of `path` now;
// 0 when neither can be read.
std::int64_t allocatedBytes(const std::string& path, const struct stat* values = nullptr);

// This platform has no package flag: a package is a name ending in ".app",
// ".photoslibrary" or ".sparsebundle", in any case.
bool isPackageName(std::string_view name);
// A per-volume trash folder of the desktop: ".Trash-" and a user id. Never entered by a walk.
bool isVolumeTrashName(std::string_view name);

// Entry names never entered anywhere, and top-level names skipped when the root is "/".
const std::set<std::string>& skipNames();
const std::set<std::string>& skipRootNames();

} // namespace DiskScanner
