// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/ScanAccumulator.hpp"
#include "Engine/Scan/ScanRules.hpp"
#include "Engine/Scan/ScanSightings.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One folder of a scan's walk, private to ScanWalker. It is made by the job that lists its
// parent and lives until its parent has read its results (a walked folder) or until it has
// handed its total to its parent (a package walk, which deletes itself).
//
// The fields above `fd` are written before the folder's job is queued and only read
// afterwards; `fd` is set by that job before it queues batches or subfolders, and closed
// when `fdRefs` drops to 0; `lock` guards the fields below it while jobs run. The folder
// completes when `pending` drops to 0; whoever drops it reads them without the lock.
struct ScanFolder {
    // An entry of the listing that matters to the pre-order positions of the progress: a
    // walked subfolder, or (child null) a symbolic link or skipped entry.
    struct Mark {
        std::uint64_t index; // in the listing
        ScanFolder* child;
    };

    ScanFolder* parent = nullptr;
    std::string name;
    std::string path; // when it gets a node or excluded prefixes are given
    std::uint64_t index = 0;
    std::uint32_t depth = 0;
    std::uint32_t priority = 0; // 1 + the index of its top-level entry; 0 for the root
    bool isPackageWalk = false;
    bool hasNode = false;    // false below the depth limit and inside an expanded bundle
    bool nodesBelow = false; // its entries may get nodes
    bool holdsPersonal = false;
    bool mayExclude = false;
    bool isCycle = false;   // a bind mount of one of its ancestors: never entered
    bool isPinned = false;  // its job holds its parent's descriptor open until it opens
    bool isForeign = false; // on another device than the root, or below such a folder
    int trashStep = ScanRules::kNoTrash;
    std::int64_t ownBytes = 0; // a collapsed package's own allocated bytes...
    double ownTime = 0;        // ...and modification time
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::size_t topSlot = SIZE_MAX; // a top-level package tells its slot when done

    int fd = -1;
    std::atomic<int> fdRefs{0};           // its reading job, batches, pinned subfolders
    std::atomic<std::int64_t> pending{1}; // its reading job, batches, subfolders

    std::mutex lock;
    std::int64_t size = 0;
    double mtime = 0;
    std::uint64_t listing = 0;           // entries in its listing
    std::vector<Mark> marks;             // in listing order once complete
    ScanAccumulator::ScanChildren nodes; // the frozen nodes of its entries
    // What the after-scan looks need (ScanSightings): its own entries' while it is listed,
    // those of its whole subtree in walk order once it is complete.
    std::vector<ScanSightings::Indexed> sightings;

    std::uint64_t descendants = 0;    // entries enumerated below it
    std::vector<std::uint64_t> skips; // their positions that are links or skipped

    // Whether a folder of that device and inode is this one or one above it (a bind mount
    // that would make the walk go round).
    bool isOrIsBelow(std::uint64_t otherDevice, std::uint64_t otherInode) const;

    // The names from below the root down to this folder.
    std::vector<std::string_view> componentsBelowRoot() const;

    // Sets descendants and skips from the listing and the walked subfolders' results,
    // and deletes those subfolders. Positions count from 1 for the first entry below.
    // `withSkips` false leaves skips empty (the root needs none).
    void collectSubfolders(bool withSkips);
};
