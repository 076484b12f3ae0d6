// SPDX-License-Identifier: MIT
#include "ScanAccumulator.hpp"

#include "DiskScanner.hpp"
#include "FileKindRules.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

std::string childPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (folder != "/") path += '/';
    path += name;
    return path;
}

DiskNode remainder(const std::string& folderPath, std::size_t count, std::int64_t bytes) {
    char digits[24];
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

void* NodeArena::allocate(std::size_t bytes, std::size_t alignment) {
    const std::size_t pad =
        (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (!next_ || pad + bytes > left_) {
        const std::size_t size = std::max(kBlockBytes, bytes + alignment);
        blocks_.push_back(std::make_unique<std::byte[]>(size));
        next_ = blocks_.back().get();
        left_ = size;
        return allocate(bytes, alignment);
    }
    std::byte* result = next_ + pad;
    next_ = result + bytes;
    left_ -= pad + bytes;
    return result;
}

ScanNode* NodeArena::make(std::string_view name, std::int64_t size, double mtime, bool isDir) {
    auto* text = static_cast<char*>(allocate(name.size(), 1));
    std::memcpy(text, name.data(), name.size());
    auto* node = new (allocate(sizeof(ScanNode), alignof(ScanNode))) ScanNode;
    node->name = std::string_view(text, name.size());
    node->size = size;
    node->mtime = mtime;
    node->isDir = isDir;
    return node;
}

namespace ScanAccumulator {

DiskNode freeze(const ScanNode& node, const std::string& path, int depth,
                std::string_view parentName, bool expandPackages) {
    DiskNode out;
    out.name = std::string(node.name);
    out.path = path;
    out.size = node.size;
    out.isDir = node.isDir;
    out.kind = FileKindRules::classify(node.name, node.isDir);
    if (node.mtime > 0) out.mtime = node.mtime;
    if (!node.isDir || depth >= DiskScanner::kMaxDepth ||
        (out.kind == FileKind::app && !expandPackages))
        return out;

    std::vector<const ScanNode*> children;
    for (const ScanNode* child = node.firstChild; child; child = child->nextSibling)
        children.push_back(child);
    // Sorting the accumulators first gives the order the frozen children would have, so
    // only the children that are kept are frozen.
    std::sort(children.begin(), children.end(),
              [](const ScanNode* a, const ScanNode* b) { return a->size > b->size; });
    const bool keepSmall =
        FileKindRules::isImportant(node.name) || FileKindRules::isImportant(parentName);
    if (!keepSmall)
        std::erase_if(children, [](const ScanNode* child) {
            return !child->isDir && child->size < DiskScanner::kSmallFileBytes;
        });
    const std::size_t kept = std::min(children.size(), DiskScanner::kMaxChildren);
    out.children.reserve(kept + 1);
    for (std::size_t i = 0; i < kept; ++i)
        out.children.push_back(freeze(*children[i], childPath(path, children[i]->name), depth + 1,
                                      node.name, expandPackages));
    std::int64_t restBytes = 0;
    for (std::size_t i = kept; i < children.size(); ++i)
        restBytes += children[i]->size;
    if (children.size() > kept && restBytes >= 1)
        out.children.push_back(remainder(path, children.size() - kept, restBytes));
    return out;
}

} // namespace ScanAccumulator
