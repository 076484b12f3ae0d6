// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The freeze, one node at a time: the walk makes a file's node when it meets the file and
// a folder's node when everything below the folder is done, so the tree is frozen
// bottom-up on the walk's threads instead of in one pass at the end. The result equals
// freezing a whole accumulator tree after the walk.
namespace ScanAccumulator {

// The node of a file (or a package that is no folder, `isDir` set) that gets one.
// `mtime` 0 or less: no time.
DiskNode fileNode(std::string_view name, std::string path, std::int64_t size, bool isDir,
                  double mtime);

// The children of one folder while the walk runs: their frozen nodes, cut down as they
// come to those the freeze can keep (small files outside personal folders dropped, the
// largest when there are many), with the count and bytes of the others for the remainder
// entry. Not thread-safe: the folder's lock guards it.
class ScanChildren {
public:
    // `keepSmall`: the folder's name or its parent's is a personal folder name.
    explicit ScanChildren(bool keepSmall = false)
        : keepSmall_(keepSmall) {}

    void add(DiskNode node);
    void addAll(std::vector<DiskNode>& nodes); // moves them out

private:
    friend DiskNode folderNode(std::string_view, std::string, std::int64_t, double, int, bool,
                               ScanChildren);
    void cut(std::size_t keep);

    std::vector<DiskNode> nodes_;
    std::uint64_t restCount_ = 0;
    std::int64_t restBytes_ = 0;
    bool keepSmall_;
};

// The node of a folder at `depth` (the root at 0) from its children: kind, children
// largest first (equal sizes in no defined order), at most 80 plus one remainder entry,
// none at depth 12 nor for an application unless `expandPackages`.
DiskNode folderNode(std::string_view name, std::string path, std::int64_t size, double mtime,
                    int depth, bool expandPackages, ScanChildren children);

// `folder` joined with `name`: "/" is not doubled.
std::string childPath(std::string_view folder, std::string_view name);

} // namespace ScanAccumulator
