// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/FileKind.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One file or folder of a scan tree. A value: copies are independent, and a finished
// tree is replaced, never edited. Text is UTF-8 where the file system's bytes are;
// names that are not UTF-8 keep their bytes.
struct DiskNode {
    std::string name;
    std::string path;      // absolute; also the node's identity in lists
    std::int64_t size = 0; // allocated bytes of the entry and its whole subtree
    bool isDir = false;
    FileKind kind = FileKind::other;
    std::vector<DiskNode> children; // largest first
    std::optional<double> mtime;    // newest modification below, seconds since 1970

    // Deep, field by field; walks the whole subtree.
    friend bool operator==(const DiskNode&, const DiskNode&) = default;

    const std::string& id() const { return path; }
};

// The path component that names the scanner's remainder entry below a folder.
inline constexpr const char* kRestComponent = "__rest__";

// True for the scanner's remainder entry ("+ N more" at <folder>/__rest__): it stands for
// the smaller children of its folder, no item on disk, so no action may reach its path.
// A real file named "__rest__" keeps its own name and is no remainder.
bool isRemainder(const DiskNode& node);

template <> struct std::hash<DiskNode> {
    std::size_t operator()(const DiskNode& node) const noexcept;
};
