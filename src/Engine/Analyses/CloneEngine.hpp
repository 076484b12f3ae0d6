// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <string>
#include <vector>

// One file as the shared-block finder sees it.
struct ShareRecord {
    std::string name;
    std::string path;
    std::int64_t logical = 0;   // the bytes the tree counts for this path
    std::int64_t allocated = 0; // the bytes the file system allocates to the file
    std::uint64_t inode = 0;
    std::uint32_t nlink = 0;
    std::uint64_t cloneId = 0; // 0: none (this platform reports none)
    std::uint64_t device = 0;  // with inode, the file's identity
    friend bool operator==(const ShareRecord&, const ShareRecord&) = default;
};

// Files that share blocks; saving() is what the tree counts more than once.
struct ShareGroup {
    std::string id;   // "clone-<id>" or "inode-<inode>" ("inode-<device>-<inode>" where
                      // two groups of one list share an inode number)
    std::string kind; // "clone" or "hardlink"
    std::vector<ShareRecord> files;
    std::int64_t logical = 0;
    std::int64_t unique = 0;
    friend bool operator==(const ShareGroup&, const ShareGroup&) = default;
    std::int64_t saving() const { return logical > unique ? logical - unique : 0; }
};

MERVANE_HASH_FIELDS(ShareRecord, v.name, v.path, v.logical, v.allocated, v.inode, v.nlink,
                    v.cloneId, v.device);

template <> struct std::hash<ShareGroup> {
    std::size_t operator()(const ShareGroup& group) const noexcept {
        std::size_t seed = 0;
        hashCombine(seed, group.id, group.kind, group.logical, group.unique);
        for (const ShareRecord& file : group.files)
            hashCombine(seed, file);
        return seed;
    }
};

namespace CloneEngine {

// The first `limit` non-folder nodes of the tree, examined with lstat; gone ones skipped.
std::vector<ShareRecord> collect(const DiskNode& tree, std::int64_t limit);
// Clone and hard-link groups saving at least minSavings, largest saving first.
std::vector<ShareGroup> groups(const std::vector<ShareRecord>& records, std::int64_t minSavings);

} // namespace CloneEngine
