// SPDX-License-Identifier: MIT
#include "ScanAccumulator.hpp"

#include "DiskScanner.hpp"
#include "FileKindRules.hpp"

#include <algorithm>
#include <charconv>

namespace ScanAccumulator {

namespace {

// Builds the frozen nodes the walk hands upward: a file's node directly, and a folder's node from
// its children's already frozen nodes, which it sorts largest first, thins of small files outside
// important folders and cuts to DiskScanner::kMaxChildren, folding the cut ones into one remainder
// node. childPath makes the path each node carries, and timeOf turns a time of 0 or less into no
// time.
std::optional<double> timeOf(double mtime) {
    return mtime > 0 ? std::optional<double>(mtime) : std::nullopt;
}

DiskNode remainder(std::string_view folderPath, std::size_t count, std::int64_t bytes) {
    char digits[24];
    // 24 characters hold any std::size_t in decimal, so to_chars cannot fail here. For example, 7
    // cut children give the label "+ 7 more".
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    return DiskNode{"+ " + std::string(digits, end) + " more",
                    childPath(folderPath, kRestComponent),
                    bytes,
                    false,
                    FileKind::other,
                    {},
                    std::nullopt};
}

} // namespace

std::string childPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (folder != "/") path += '/';
    path += name;
    return path;
}

DiskNode fileNode(std::string_view name, std::string path, std::int64_t size, bool isDir,
                  double mtime) {
    return DiskNode{
        std::string(name), std::move(path), size, isDir, FileKindRules::classify(name, isDir), {},
        timeOf(mtime)};
}

DiskNode folderNode(std::string_view name, std::string path, std::int64_t size, double mtime,
                    int depth, std::string_view parentName, bool expandPackages,
                    std::vector<DiskNode> children) {
    DiskNode node{
        std::string(name), std::move(path), size, true, FileKindRules::classify(name, true), {},
        timeOf(mtime)};
    // Past the depth limit, or for an application kept collapsed, the node keeps its size but gets
    // no children, so they are neither sorted nor thinned.
    if (depth >= DiskScanner::kMaxDepth || (node.kind == FileKind::app && !expandPackages))
        return node;
    std::sort(children.begin(), children.end(),
              [](const DiskNode& a, const DiskNode& b) { return a.size > b.size; });
    // Small files are dropped unless this folder or its parent is important. Subfolders are kept
    // whatever their size.
    if (!FileKindRules::isImportant(name) && !FileKindRules::isImportant(parentName))
        std::erase_if(children, [](const DiskNode& child) {
            return !child.isDir && child.size < DiskScanner::kSmallFileBytes;
        });
    if (children.size() > DiskScanner::kMaxChildren) {
        std::int64_t restBytes = 0;
        for (std::size_t i = DiskScanner::kMaxChildren; i < children.size(); ++i)
            restBytes += children[i].size;
        const std::size_t further = children.size() - DiskScanner::kMaxChildren;
        children.resize(DiskScanner::kMaxChildren);
        // The remainder node is added only when the cut children hold at least one byte. Cut
        // children of size 0 are still removed, but nothing stands for them.
        if (restBytes >= 1) children.push_back(remainder(node.path, further, restBytes));
    }
    node.children = std::move(children);
    return node;
}

} // namespace ScanAccumulator
