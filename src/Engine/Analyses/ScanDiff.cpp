// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ScanDiff.hpp"

#include <algorithm>

namespace ScanDiff {

namespace {

// Records this node, then recurses while depth < maxDepth, so depth 0 and maxDepth 1 give the node
// and its children only. insert_or_assign lets a later node with the same key replace an earlier
// one.
void flattenInto(SizeMap& map, const DiskNode& node, const std::string* root, std::int64_t depth,
                 std::int64_t maxDepth) {
    map.insert_or_assign(root ? relativeKey(node.path, *root) : node.path, node.size);
    if (depth >= maxDepth) return;
    for (const DiskNode& child : node.children)
        flattenInto(map, child, root, depth + 1, maxDepth);
}

// "/a/b" gives "b"; a path ending in a slash gives an empty name, and then the whole path is
// returned.
std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? path : name;
}

// A missing path counts as 0 bytes, so a new path compares as grown from nothing.
std::int64_t sizeIn(const SizeMap& map, const std::string& path) {
    const auto found = map.find(path);
    return found == map.end() ? 0 : found->second;
}

} // namespace

SizeMap flatten(const DiskNode& node, std::int64_t depth, std::int64_t maxDepth) {
    SizeMap map;
    flattenInto(map, node, nullptr, depth, maxDepth);
    return map;
}

SizeMap flattenRelative(const DiskNode& node, const std::string& root, std::int64_t depth,
                        std::int64_t maxDepth) {
    SizeMap map;
    flattenInto(map, node, &root, depth, maxDepth);
    return map;
}

std::string relativeKey(const std::string& path, const std::string& root) {
    // A root with a trailing slash is compared without it: root "/a/" and path "/a/b/c" give
    // "b/c". Root "/" trims to "", so the prefix is "/" and "/x" gives "x".
    const std::string trimmed =
        !root.empty() && root.back() == '/' ? root.substr(0, root.size() - 1) : root;
    if (path == trimmed || path == root) return ".";
    const std::string prefix = trimmed == "/" ? "/" : trimmed + "/";
    if (path.starts_with(prefix)) return path.substr(prefix.size());
    return path;
}

std::vector<ScanDelta> compare(const SizeMap& older, const SizeMap& newer, std::int64_t minDelta) {
    std::vector<ScanDelta> deltas;
    // With no earlier scan there is nothing to compare against, so no path is reported as grown.
    if (older.empty()) return deltas;
    // Only paths of newer are looked at, so paths that vanished or shrank are never reported.
    for (const auto& [path, size] : newer) {
        const std::int64_t before = sizeIn(older, path);
        if (size - before >= minDelta) deltas.push_back({lastComponent(path), path, before, size});
    }
    std::stable_sort(deltas.begin(), deltas.end(), [](const ScanDelta& a, const ScanDelta& b) {
        return a.growth() > b.growth();
    });
    return deltas;
}

std::vector<FolderCompareRow> compareFolders(const SizeMap& left, const SizeMap& right,
                                             std::int64_t minDelta) {
    std::vector<FolderCompareRow> rows;
    // Keeps a path that is nonzero on some side and either differs by at least minDelta or is
    // absent or zero on one side.
    const auto consider = [&](const std::string& key) {
        const std::int64_t l = sizeIn(left, key);
        const std::int64_t r = sizeIn(right, key);
        const std::int64_t difference = r > l ? r - l : l - r;
        if ((l != 0 || r != 0) && (difference >= minDelta || l < 1 || r < 1))
            rows.push_back({key, l, r});
    };
    for (const auto& entry : left)
        consider(entry.first);
    // Keys also in left were handled in the first loop.
    for (const auto& entry : right)
        if (!left.contains(entry.first)) consider(entry.first);
    const auto difference = [](const FolderCompareRow& row) {
        return row.right > row.left ? row.right - row.left : row.left - row.right;
    };
    // Ties keep the maps' iteration order, which unordered_map leaves unspecified.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const FolderCompareRow& a, const FolderCompareRow& b) {
                         return difference(a) > difference(b);
                     });
    return rows;
}

} // namespace ScanDiff
