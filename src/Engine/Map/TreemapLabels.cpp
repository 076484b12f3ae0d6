// SPDX-License-Identifier: MIT
#include "Engine/Map/TreemapLabels.hpp"

#include "Engine/Map/NodeTint.hpp"
#include "Engine/System/Unicode.hpp"
#include "Engine/Tree/Format.hpp"

#include <algorithm>
#include <cmath>

namespace TreemapLabels {

bool showsLabel(double width, double height) {
    return width > kLabelMinWidth && height > kLabelMinHeight;
}

bool showsSize(double width, double height) {
    return width > kSizeMinWidth && height > kLabelMinHeight;
}

std::size_t nameBudget(double width, bool withSize) {
    // 80 points are kept for the size text when it is shown, 20 otherwise; the rest is divided
    // into characters.
    const double room = (width - (withSize ? 80.0 : 20.0)) / kPointsPerCharacter;
    // Far wider than any screen is still a whole number a size_t holds.
    const double whole = std::trunc(std::min(room, 1e9));
    // A NaN width also fails this comparison and gets kMinBudget.
    if (!(whole > static_cast<double>(kMinBudget))) return kMinBudget;
    return static_cast<std::size_t>(whole);
}

std::string cutName(std::string_view name, std::size_t budget) {
    // Counts graphemes, not bytes, so a cut never splits a character made of several code points.
    if (Unicode::graphemeCount(name) <= budget) return std::string(name);
    // One grapheme of the budget goes to the ellipsis, but never fewer than kMinBudget are kept.
    const std::size_t kept = budget > kMinBudget ? budget - 1 : kMinBudget;
    return Unicode::graphemePrefix(name, kept) + "\u2026";
}

double namePointSize(const TreemapRect& tile) {
    // 12 points only for top-level tiles wider than 180 and taller than 80.
    return !tile.nested && tile.width > 180 && tile.height > 80 ? 12 : 11;
}

std::optional<Label> label(const TreemapRect& tile) {
    if (!showsLabel(tile.width, tile.height)) return std::nullopt;
    const bool withSize = showsSize(tile.width, tile.height);
    Label label{cutName(tile.node->name, nameBudget(tile.width, withSize)), std::nullopt};
    // The size appears only on tiles wide enough for showsSize.
    if (withSize) label.size = Format::bytes(tile.node->size);
    return label;
}

std::string_view symbolName(const DiskNode& node) {
    // Any folder gets the folder symbol whatever its stored kind.
    if (node.isDir) return "folder.fill";
    switch (node.kind) {
    case FileKind::folder:
        return "folder.fill";
    case FileKind::app:
        return "app.badge";
    case FileKind::video:
        return "film";
    case FileKind::image:
        return "photo";
    case FileKind::document:
        return "doc.text";
    case FileKind::code:
        return "curlybraces";
    case FileKind::archive:
        return "archivebox";
    case FileKind::disk:
        return "externaldrive";
    case FileKind::other:
        return "doc";
    }
    // Reached only for a kind value outside the enumerators.
    return "doc";
}

std::string_view kindWord(const DiskNode& node) {
    return node.isDir ? FileKinds::displayName(FileKind::folder)
                      : FileKinds::displayName(node.kind);
}

Tooltip tooltip(const TreemapRect& tile, bool heatmap, double now) {
    const DiskNode& node = *tile.node;
    Tooltip tip;
    tip.name = node.name;
    tip.size = Format::bytes(node.size);
    tip.kind = kindWord(node);
    // A parent size below 1 gives no share text, so there is no division by zero; 250 bytes of a
    // 1000-byte parent give a percent of 25.
    if (tile.parentSize >= 1) {
        const double percent =
            static_cast<double>(node.size) / static_cast<double>(tile.parentSize) * 100;
        tip.share = Format::fixed(percent, 1) + "% of parent";
    }
    // Counts direct children only.
    if (node.isDir) tip.items = std::to_string(node.children.size()) + " items";
    // The age line appears only while the heat map is on.
    if (heatmap) tip.age = NodeTint::ageLabel(node.mtime, now);
    tip.path = node.path;
    return tip;
}

} // namespace TreemapLabels
