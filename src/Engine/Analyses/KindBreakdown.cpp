// SPDX-License-Identifier: MIT
#include "Engine/Analyses/KindBreakdown.hpp"

#include <algorithm>
#include <array>

namespace KindBreakdown {

namespace {

using Counts = std::array<std::int64_t, FileKinds::allKinds.size()>;

void count(const DiskNode& entry, Counts& counts) {
    if (!entry.isDir) {
        counts[static_cast<std::size_t>(entry.kind)] += entry.size;
    } else if (entry.kind == FileKind::app) {
        counts[static_cast<std::size_t>(FileKind::app)] += entry.size;
    } else if (entry.children.empty()) {
        counts[static_cast<std::size_t>(FileKind::folder)] += entry.size;
    } else {
        for (const DiskNode& child : entry.children)
            count(child, counts);
    }
}

} // namespace

std::vector<KindSlice> slices(const DiskNode& node) {
    Counts counts{};
    for (const DiskNode& child : node.children)
        count(child, counts);
    std::int64_t total = 0;
    for (std::int64_t c : counts)
        total += c;
    const double denominator = static_cast<double>(std::max<std::int64_t>(total, 1));
    std::vector<KindSlice> result;
    for (FileKind kind : FileKinds::allKinds) {
        const std::int64_t bytes = counts[static_cast<std::size_t>(kind)];
        if (bytes < 1) continue;
        result.push_back({kind, bytes, static_cast<double>(bytes) / denominator});
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const KindSlice& a, const KindSlice& b) { return a.bytes > b.bytes; });
    return result;
}

} // namespace KindBreakdown
