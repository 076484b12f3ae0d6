// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Path to bytes: absolute paths (flatten) or paths relative to a root (flattenRelative).
using SizeMap = std::unordered_map<std::string, std::int64_t>;

// One path that grew; its growth is after - before.
struct ScanDelta {
    std::string name; // last component of path (the whole path when that is empty)
    std::string path;
    std::int64_t before = 0;
    std::int64_t after = 0;
    friend bool operator==(const ScanDelta&, const ScanDelta&) = default;
    std::int64_t growth() const { return after - before; }
};

// One path of a two-folder comparison; "." is the roots themselves.
struct FolderCompareRow {
    std::string relative;
    std::int64_t left = 0;
    std::int64_t right = 0;
    friend bool operator==(const FolderCompareRow&, const FolderCompareRow&) = default;
};

MERVANE_HASH_FIELDS(ScanDelta, v.name, v.path, v.before, v.after);
MERVANE_HASH_FIELDS(FolderCompareRow, v.relative, v.left, v.right);

namespace ScanDiff {

// The node and, while depth < maxDepth, its descendants, by absolute path.
SizeMap flatten(const DiskNode& node, std::int64_t depth, std::int64_t maxDepth);
// The same keyed by relativeKey(path, root).
SizeMap flattenRelative(const DiskNode& node, const std::string& root, std::int64_t depth,
                        std::int64_t maxDepth);
// `path` relative to `root` ("." for the root itself); unchanged when not below it.
std::string relativeKey(const std::string& path, const std::string& root);
// Paths of `newer` that grew by at least minDelta since `older`, largest growth first;
// empty when `older` is empty.
std::vector<ScanDelta> compare(const SizeMap& older, const SizeMap& newer, std::int64_t minDelta);
// Paths present on one side only, or differing by at least minDelta; largest difference first.
std::vector<FolderCompareRow> compareFolders(const SizeMap& left, const SizeMap& right,
                                             std::int64_t minDelta);

} // namespace ScanDiff
