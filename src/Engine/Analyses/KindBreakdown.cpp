// SPDX-License-Identifier: MIT
#include "Engine/Analyses/KindBreakdown.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace KindBreakdown {

namespace {

// Summed as doubles, as the treemap sums siblings: exact below 2^53 bytes (8 PiB), and a
// stored tree whose sizes add past 2^63 cannot overflow.
using Counts = std::array<double, FileKinds::allKinds.size()>;

void count(const DiskNode& entry, Counts& counts) {
    const double size = static_cast<double>(entry.size);
    if (!entry.isDir) {
        counts[static_cast<std::size_t>(entry.kind)] += size;
    } else if (entry.kind == FileKind::app) {
        counts[static_cast<std::size_t>(FileKind::app)] += size;
    } else if (entry.children.empty()) {
        counts[static_cast<std::size_t>(FileKind::folder)] += size;
    } else {
        for (const DiskNode& child : entry.children)
            count(child, counts);
    }
}

// A count as a byte figure, held at the largest one past 2^63 - 1.
std::int64_t bytesOf(double count) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (count >= kLimit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::llround(count));
}

} // namespace

std::vector<KindSlice> slices(const DiskNode& node) {
    Counts counts{};
    for (const DiskNode& child : node.children)
        count(child, counts);
    double total = 0;
    for (const double c : counts)
        total += c;
    const double denominator = std::max(total, 1.0);
    std::vector<KindSlice> result;
    for (FileKind kind : FileKinds::allKinds) {
        const double bytes = counts[static_cast<std::size_t>(kind)];
        if (!(bytes >= 1)) continue;
        result.push_back({kind, bytesOf(bytes), bytes / denominator});
    }
    // By share, which keeps its order where byte figures are held at the largest one.
    std::stable_sort(result.begin(), result.end(), [](const KindSlice& a, const KindSlice& b) {
        return a.fraction > b.fraction;
    });
    return result;
}

} // namespace KindBreakdown
