// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/System/PathResolve.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Scan-tree nodes made by hand, for engines that read a finished tree.
namespace NodeFixture {

inline DiskNode file(const std::string& path, std::int64_t size, FileKind kind = FileKind::other) {
    return DiskNode{PathResolve::lastComponent(path), path, size, false, kind, {}, std::nullopt};
}

// A folder whose size is the sum of its children's unless given.
inline DiskNode folder(const std::string& path, std::vector<DiskNode> children,
                       std::int64_t size = -1, FileKind kind = FileKind::folder) {
    if (size < 0) {
        size = 0;
        for (const DiskNode& child : children)
            size += child.size;
    }
    return DiskNode{PathResolve::lastComponent(path),
                    path,
                    size,
                    true,
                    kind,
                    std::move(children),
                    std::nullopt};
}

} // namespace NodeFixture
