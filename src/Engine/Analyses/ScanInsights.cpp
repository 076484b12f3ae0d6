// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ScanInsights.hpp"

#include "Engine/Scan/DiskScanner.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace ScanInsights {

namespace {

// The lists leave out every node named like a remainder entry, by name alone.
bool namedLikeRemainder(const DiskNode& node) {
    return node.name.starts_with("+ ");
}

// Collapsed packages show as one tile and are no folders a user empties.
bool isPackage(const DiskNode& node) {
    return DiskScanner::isPackageName(node.name);
}

void count(const DiskNode& node, ScanStats& stats) {
    ++stats.nodes;
    ++(node.isDir ? stats.folders : stats.files);
    for (const DiskNode& child : node.children)
        count(child, stats);
}

// A file met in the walk, with its place in walk order.
struct Ranked {
    const DiskNode* node;
    std::size_t order;
};

// Larger first; among equal sizes, the one met first.
bool ranksBefore(const Ranked& a, const Ranked& b) {
    return a.node->size != b.node->size ? a.node->size > b.node->size : a.order < b.order;
}

// Keeps the `limit` best-ranked files in a heap whose top is the worst of them, so a tree
// of many files costs one comparison per file rather than a sort of them all.
void collectLargest(const DiskNode& node, std::size_t limit, std::size_t& order,
                    std::vector<Ranked>& heap) {
    if (!node.isDir && !namedLikeRemainder(node)) {
        const Ranked file{&node, order++};
        if (heap.size() < limit) {
            heap.push_back(file);
            std::push_heap(heap.begin(), heap.end(), ranksBefore);
        } else if (!heap.empty() && ranksBefore(file, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), ranksBefore);
            heap.back() = file;
            std::push_heap(heap.begin(), heap.end(), ranksBefore);
        }
    }
    for (const DiskNode& child : node.children)
        collectLargest(child, limit, order, heap);
}

void collectEmpty(const DiskNode& node, const std::string& rootPath, std::size_t limit,
                  std::vector<const DiskNode*>& found) {
    if (found.size() >= limit) return;
    // Empty means nothing at all: a folder whose small files or deeper content the
    // tree left out still holds bytes and is no candidate for the Trash.
    if (node.isDir && node.kind != FileKind::app && !namedLikeRemainder(node) &&
        node.children.empty() && node.size == 0 && node.path != rootPath && !isPackage(node))
        found.push_back(&node);
    for (const DiskNode& child : node.children)
        collectEmpty(child, rootPath, limit, found);
}

bool leadsTo(const std::string& path, const std::string& target) {
    return target == path ||
           (target.size() > path.size() && target.starts_with(path) && target[path.size()] == '/');
}

bool search(const DiskNode& node, const std::string& target, std::vector<const DiskNode*>& trail) {
    trail.push_back(&node);
    if (node.path == target) return true;
    for (const DiskNode& child : node.children)
        if (leadsTo(child.path, target) && search(child, target, trail)) return true;
    trail.pop_back();
    return false;
}

std::size_t clampLimit(std::int64_t limit) {
    return static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
}

} // namespace

ScanStats stats(const DiskNode& root, double duration) {
    ScanStats stats;
    count(root, stats);
    stats.duration = duration;
    stats.bytes = root.size;
    return stats;
}

std::vector<const DiskNode*> largestFiles(const DiskNode& root, std::int64_t limit) {
    std::vector<Ranked> heap;
    std::size_t order = 0;
    collectLargest(root, clampLimit(limit), order, heap);
    std::sort(heap.begin(), heap.end(), ranksBefore);
    std::vector<const DiskNode*> files;
    files.reserve(heap.size());
    for (const Ranked& file : heap)
        files.push_back(file.node);
    return files;
}

std::vector<const DiskNode*> emptyFolders(const DiskNode& root, std::int64_t limit) {
    std::vector<const DiskNode*> found;
    collectEmpty(root, root.path, clampLimit(limit), found);
    std::stable_sort(found.begin(), found.end(),
                     [](const DiskNode* a, const DiskNode* b) { return a->path < b->path; });
    return found;
}

std::optional<std::vector<const DiskNode*>> chain(const DiskNode& from, const std::string& to) {
    std::vector<const DiskNode*> trail;
    if (!search(from, to, trail)) return std::nullopt;
    return trail;
}

} // namespace ScanInsights
