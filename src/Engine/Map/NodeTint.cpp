// SPDX-License-Identifier: MIT
#include "Engine/Map/NodeTint.hpp"

#include "Engine/System/Utf8.hpp"

#include <cmath>
#include <cstdint>

namespace NodeTint {

namespace {

Rgba dimmed(Rgba colour) {
    colour.alpha = kDimmedAlpha;
    return colour;
}

// The part of `path` below the scanned root, without the separator; empty when the path
// is not below it.
std::string_view pathBelow(std::string_view path, std::string_view root) {
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    if (root == "/") return path.size() > 1 && path.front() == '/' ? path.substr(1) : "";
    if (root.empty() || path.size() <= root.size() + 1 || !path.starts_with(root) ||
        path[root.size()] != '/')
        return {};
    return path.substr(root.size() + 1);
}

bool anyEnabled(std::span<const BloatFilter> filters) {
    for (const BloatFilter& filter : filters)
        if (filter.enabled) return true;
    return false;
}

Rgba byAge(const std::optional<double>& mtime, double now) {
    if (!mtime || !(*mtime > 0)) return Theme::other;
    const double days = (now - *mtime) / kSecondsPerDay;
    if (days < 7) return Theme::success;
    if (days < 30) return Theme::accent;
    if (days < 180) return Theme::warning;
    return Theme::other;
}

} // namespace

Rgba base(const DiskNode& node) {
    if (!node.isDir) return FileKinds::color(node.kind);
    const std::string name = Utf8::lowercased(node.name);
    if (name == "node_modules" || name.find(".npm") != std::string::npos) return Theme::developer;
    if (name == "deriveddata" || name.find("xcode") != std::string::npos)
        return Theme::folderPalette[3];
    if (name == ".next" || name == "dist" || name == "build" || name == "out")
        return Theme::folderPalette[7];
    if (node.kind == FileKind::app) return Theme::accent;
    return Theme::folderColor(node.name);
}

Rgba color(const DiskNode& node, std::span<const BloatFilter> filters,
           const std::set<std::string>& grew, bool heatmap, std::string_view mapRoot, double now) {
    if (heatmap) return byAge(node.mtime, now);
    if (!anyEnabled(filters)) return grew.contains(node.path) ? Theme::warning : base(node);

    const std::string name = Utf8::lowercased(node.name);
    const std::string path = Utf8::lowercased(pathBelow(node.path, mapRoot));
    for (const BloatFilter& filter : filters) {
        if (!filter.enabled) continue;
        for (const std::string& pattern : filter.patterns) {
            const std::string lowered = Utf8::lowercased(pattern);
            if (name.find(lowered) != std::string::npos || path.find(lowered) != std::string::npos)
                return Theme::highlight;
        }
    }
    return dimmed(base(node));
}

std::string ageLabel(std::optional<double> mtime, double now) {
    if (!mtime || !(*mtime > 0)) return "Unknown date";
    const double elapsed = std::trunc((now - *mtime) / kSecondsPerDay);
    if (!(elapsed >= 1)) return "Today"; // future times, and no number at all
    // A far past time would not fit the whole-number conversion: clamp it first.
    constexpr double kLimit = 1e15;
    const std::int64_t days = static_cast<std::int64_t>(elapsed > kLimit ? kLimit : elapsed);
    if (days == 1) return "1 day ago";
    if (days <= 29) return std::to_string(days) + " days ago";
    if (days <= 364) return std::to_string(days / 30) + " mo ago";
    return std::to_string(days / 365) + "+ yr ago";
}

} // namespace NodeTint
