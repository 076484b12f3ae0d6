// SPDX-License-Identifier: MIT
#include "Engine/Map/NodeTint.hpp"

#include "Engine/System/Utf8.hpp"

#include <array>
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

// `lowered` is the node's name as Utf8::lowercased gives it.
Rgba baseOf(const DiskNode& node, std::string_view lowered) {
    if (!node.isDir) return FileKinds::color(node.kind);
    if (lowered == "node_modules" || lowered.find(".npm") != std::string_view::npos)
        return Theme::developer;
    if (lowered == "deriveddata" || lowered.find("xcode") != std::string_view::npos)
        return Theme::folderPalette[3];
    if (lowered == ".next" || lowered == "dist" || lowered == "build" || lowered == "out")
        return Theme::folderPalette[7];
    if (node.kind == FileKind::app) return Theme::accent;
    return Theme::folderColor(node.name);
}

// How Utf8::lowercased treats a byte: 1 for an ASCII capital, which it folds; 2 for the
// lead byte of the two other scalars it folds (U+212A, U+0130); 0 for every byte it keeps.
constexpr std::array<std::uint8_t, 256> kFolding = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        bytes[c] = 1;
    bytes[0xE2] = bytes[0xC4] = 2;
    return bytes;
}();

// The text as Utf8::lowercased gives it. Most names and patterns are lowercase already and
// come back as they are; text whose only changes are ASCII capitals is folded byte by byte
// into `storage`, which keeps its capacity from one call to the next.
std::string_view lowered(std::string_view text, std::string& storage) {
    bool capitals = false;
    for (const char c : text) {
        const std::uint8_t folding = kFolding[static_cast<unsigned char>(c)];
        if (folding == 2) return storage = Utf8::lowercased(text);
        capitals |= folding == 1;
    }
    if (!capitals) return text;
    storage.assign(text);
    for (char& c : storage)
        if (kFolding[static_cast<unsigned char>(c)] == 1) c = static_cast<char>(c - 'A' + 'a');
    return storage;
}

bool holds(std::string_view text, std::string_view pattern) {
    return text.find(pattern) != std::string_view::npos;
}

} // namespace

Rgba base(const DiskNode& node) {
    std::string storage;
    return baseOf(node, lowered(node.name, storage));
}

Rgba color(const DiskNode& node, std::span<const BloatFilter> filters,
           const std::set<std::string>& grew, bool heatmap, std::string_view mapRoot, double now) {
    if (heatmap) return byAge(node.mtime, now);
    if (!anyEnabled(filters)) return grew.contains(node.path) ? Theme::warning : base(node);

    // Scratch space only: no result depends on what an earlier call left in it.
    thread_local std::string nameStorage, pathStorage, patternStorage;
    const std::string_view name = lowered(node.name, nameStorage);
    const std::string_view path = lowered(pathBelow(node.path, mapRoot), pathStorage);
    // Below the root the path ends with the name, so it holds whatever the name holds.
    const bool nameInPath = path.ends_with(name);
    for (const BloatFilter& filter : filters) {
        if (!filter.enabled) continue;
        for (const std::string& pattern : filter.patterns) {
            const std::string_view needle = lowered(pattern, patternStorage);
            if ((!nameInPath && holds(name, needle)) || holds(path, needle))
                return Theme::highlight;
        }
    }
    return dimmed(baseOf(node, name));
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
