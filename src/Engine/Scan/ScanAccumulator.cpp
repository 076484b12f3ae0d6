// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanAccumulator.hpp"

#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <algorithm>
#include <charconv>

namespace ScanAccumulator {

namespace {

std::optional<double> timeOf(double mtime) {
    // An mtime of 0 or less means no time is known.
    return mtime > 0 ? std::optional<double>(mtime) : std::nullopt;
}

// Children come in at least this many before they are cut down to the 80 largest.
constexpr std::size_t kCutAt = 4 * DiskScanner::kMaxChildren;

// Sorts in descending order, so the largest sizes come first.
bool largerFirst(const DiskNode& a, const DiskNode& b) {
    return a.size > b.size;
}

DiskNode remainder(std::string_view folderPath, std::size_t count, std::int64_t bytes) {
    char digits[24];
    // 24 chars hold any 64-bit count in decimal (at most 20 digits). A count of 37 gives the name
    // "+ 37 more".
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
    // Avoids "//": "/" with "usr" gives "/usr", and "/a" with "b" gives "/a/b".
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

void ScanChildren::add(DiskNode node) {
    // Folders are always kept. Files below kSmallFileBytes are dropped unless the folder keeps
    // small files. They are not counted in the remainder either.
    if (!keepSmall_ && !node.isDir && node.size < DiskScanner::kSmallFileBytes) return;
    nodes_.push_back(std::move(node));
    // Cutting to 80 whenever 320 have gathered bounds memory per folder and spreads the cost of
    // nth_element over many adds.
    if (nodes_.size() >= kCutAt) cut(DiskScanner::kMaxChildren);
}

void ScanChildren::addAll(std::vector<DiskNode>& nodes) {
    for (DiskNode& node : nodes)
        add(std::move(node));
    nodes.clear();
}

// Keeps the `keep` largest; the others join the remainder.
void ScanChildren::cut(std::size_t keep) {
    if (nodes_.size() <= keep) return;
    // nth_element leaves the `keep` largest first, in no order. Every node past them is folded
    // into the remainder's count and bytes before the vector is shrunk.
    std::nth_element(nodes_.begin(), nodes_.begin() + static_cast<std::ptrdiff_t>(keep),
                     nodes_.end(), largerFirst);
    for (std::size_t i = keep; i < nodes_.size(); ++i) {
        ++restCount_;
        restBytes_ += nodes_[i].size;
    }
    nodes_.resize(keep);
}

DiskNode folderNode(std::string_view name, std::string path, std::int64_t size, double mtime,
                    int depth, bool expandPackages, ScanChildren children) {
    DiskNode node{
        std::string(name), std::move(path), size, true, FileKindRules::classify(name, true), {},
        timeOf(mtime)};
    // At the depth limit, or for an unexpanded application, the gathered children are discarded
    // and the node has none.
    if (depth >= DiskScanner::kMaxDepth || (node.kind == FileKind::app && !expandPackages))
        return node;
    children.cut(DiskScanner::kMaxChildren);
    std::sort(children.nodes_.begin(), children.nodes_.end(), largerFirst);
    node.children = std::move(children.nodes_);
    // The remainder entry is added only when the dropped nodes hold at least one byte.
    if (children.restCount_ > 0 && children.restBytes_ >= 1)
        node.children.push_back(remainder(node.path, children.restCount_, children.restBytes_));
    return node;
}

} // namespace ScanAccumulator
