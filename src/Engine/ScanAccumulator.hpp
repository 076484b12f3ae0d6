// SPDX-License-Identifier: MIT
#pragma once

#include "DiskNode.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The scanner's accumulator (the Part's `Acc`): one node per folder and per entry that
// gets a node of its own, and the freeze that turns it into a DiskNode tree.
//
// A node's fields are written by the one walker task that owns its folder until that
// folder is complete, and read by the freeze after every task has finished.
struct ScanNode {
    std::string_view name; // in the arena that holds the node
    std::int64_t size = 0; // allocated bytes at or below it
    double mtime = 0;      // newest modification time at or below it; 0 means none
    bool isDir = false;    // folder, or package whatever its type on disk
    ScanNode* firstChild = nullptr;
    ScanNode* nextSibling = nullptr;
};

// Bump allocation of nodes and their names for one thread of one scan; everything is
// freed at once when the arena goes.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    ScanNode* make(std::string_view name, std::int64_t size, double mtime, bool isDir);

private:
    void* allocate(std::size_t bytes, std::size_t alignment);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

// A list of sibling nodes built by one task and later spliced into its folder's node.
struct ScanNodeList {
    ScanNode* head = nullptr;
    ScanNode* tail = nullptr;

    void push(ScanNode* node) {
        node->nextSibling = head;
        head = node;
        if (!tail) tail = node;
    }
    // Moves this list's nodes to the front of `parent`'s children.
    void spliceInto(ScanNode& parent) {
        if (!head) return;
        tail->nextSibling = parent.firstChild;
        parent.firstChild = head;
        head = tail = nullptr;
    }
};

namespace ScanAccumulator {

// The Part's freeze of `node` at `depth` (the root at 0, with an empty parent name):
// kinds, children largest first (equal sizes in no defined order), small files dropped
// outside personal folders, at most 80 children plus one remainder entry, no children at
// depth 12 nor for an application unless `expandPackages`. `path` is the node's path.
DiskNode freeze(const ScanNode& node, const std::string& path, int depth,
                std::string_view parentName, bool expandPackages);

} // namespace ScanAccumulator
