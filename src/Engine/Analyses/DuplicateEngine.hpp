// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/HashCombine.hpp"
#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Files with one content: at least two copies, each with its allocated size in the tree.
struct DuplicateGroup {
    std::string digest;     // SHA-256, 64 lowercase hexadecimal characters
    std::int64_t bytes = 0; // allocated bytes of one copy: the first of `files`
    std::vector<PathSize> files;
    friend bool operator==(const DuplicateGroup&, const DuplicateGroup&) = default;
    const std::string& id() const { return digest; }
    std::int64_t total() const { return bytes * static_cast<std::int64_t>(files.size()); }
};

template <> struct std::hash<DuplicateGroup> {
    std::size_t operator()(const DuplicateGroup& group) const noexcept {
        std::size_t seed = 0;
        hashCombine(seed, group.digest, group.bytes);
        for (const PathSize& file : group.files)
            hashCombine(seed, file);
        return seed;
    }
};

namespace DuplicateEngine {

inline constexpr std::int64_t kMinBytes = 52428800;

// Files (and application bundles) of the tree of at least minBytes, in walk order.
std::vector<PathSize> files(const DiskNode& tree, std::int64_t minBytes);
// SHA-256 of a regular file's contents; nothing for anything else or on a read error.
std::optional<std::string> hashFile(const std::string& path);

using HashFunction = std::function<std::optional<std::string>(const std::string&)>;
// Groups of equal contents among candidates that share their logical size (st_size, read
// as the groups are formed; copies may take different allocated sizes), largest total
// first (equal totals in the walk order of their first copies). A candidate that is not a
// regular file (an application bundle) is never read.
// Without `hash`, files are hashed in parallel after a cheap first-and-last-block check;
// one file reached by two paths (hard links) is never its own copy. Once `isCancelled`
// (asked before each file is read) says so, no further file is read and the list is empty.
std::vector<DuplicateGroup> groups(const DiskNode& tree, std::int64_t minBytes,
                                   const HashFunction& hash = {},
                                   const std::function<bool()>& isCancelled = {});

} // namespace DuplicateEngine
