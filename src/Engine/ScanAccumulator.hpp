// SPDX-License-Identifier: MIT
#pragma once

#include "DiskNode.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The freeze of Part 1.104, one node at a time: the walk makes a file's node when it meets
// the file and a folder's node when everything below the folder is done, so the tree is
// frozen bottom-up on the walk's threads instead of in one pass at the end. The result is
// the Part's freeze of its accumulator tree.
namespace ScanAccumulator {

// The node of a file (or a package that is no folder, `isDir` set) that gets one.
// `mtime` 0 or less: no time.
DiskNode fileNode(std::string_view name, std::string path, std::int64_t size, bool isDir,
                  double mtime);

// The node of a folder (or collapsed package) at `depth` (the root at 0) below a folder
// named `parentName` (empty for the root), from the frozen nodes of its children: kinds,
// children largest first (equal sizes in no defined order), small files dropped outside
// personal folders, at most 80 children plus one remainder entry, no children at depth 12
// nor for an application unless `expandPackages`.
DiskNode folderNode(std::string_view name, std::string path, std::int64_t size, double mtime,
                    int depth, std::string_view parentName, bool expandPackages,
                    std::vector<DiskNode> children);

// `folder` joined with `name`: "/" is not doubled.
std::string childPath(std::string_view folder, std::string_view name);

} // namespace ScanAccumulator
