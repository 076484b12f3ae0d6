// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Map/TreemapLayout.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The texts of a treemap tile's label and tooltip, and the rules that decide them. Pure:
// any thread; the canvas draws what comes back. Names are UTF-8; bytes that are not come
// back as U+FFFD wherever a name is cut.
namespace TreemapLabels {

inline constexpr double kLabelMinWidth = 38;  // a label needs more than this...
inline constexpr double kLabelMinHeight = 20; // ...and more than this
inline constexpr double kSizeMinWidth = 90;   // the size needs more than this, too
inline constexpr double kPointsPerCharacter = 7.2;
inline constexpr std::size_t kMinBudget = 3;

// True when a tile of this size shows a label: wider than 38 and taller than 20 points.
bool showsLabel(double width, double height);
// True when its label also shows the node's size: wider than 90 and taller than 20.
bool showsSize(double width, double height);

// How many user-perceived characters of the name fit: (width - 80) / 7.2 when the size is
// shown, (width - 20) / 7.2 when not, cut towards zero, never under 3 (also for a width
// that is no number).
std::size_t nameBudget(double width, bool withSize);

// The name as the label shows it: whole when it has at most `budget` grapheme clusters,
// else its first max(3, budget - 1) clusters and "…" (U+2026). A cluster (an emoji with
// its modifiers, a letter with its combining marks) is never split.
std::string cutName(std::string_view name, std::size_t budget);

// The name's point size: 12 for a tile that is not nested, wider than 180 and taller than
// 80 points; 11 otherwise.
double namePointSize(const TreemapRect& tile);

// The label of a tile: nothing when it shows none; else the cut name, and the size text
// when the tile shows it.
struct Label {
    std::string name;
    std::optional<std::string> size; // Format::bytes of the node's size
};
std::optional<Label> label(const TreemapRect& tile);

// The node's symbol, by the platform's symbol names: "folder.fill" for any folder and
// for the folder kind, then by kind "app.badge", "film", "photo", "doc.text",
// "curlybraces", "archivebox", "externaldrive", and "doc" for other files.
std::string_view symbolName(const DiskNode& node);

// "Folder" for any folder, else the kind's display name ("Application", ... "File").
std::string_view kindWord(const DiskNode& node);

// The tooltip's texts, one field per line or item. `share` is present when the tile's
// parentSize is at least 1 ("12.5% of parent": the node's share of it, one decimal);
// `items` for a folder ("12 items": the entries of its children, 0 when not mapped); `age`
// only with the heat map on (NodeTint::ageLabel against `now`).
struct Tooltip {
    std::string name;
    std::string size; // Format::bytes
    std::string kind; // kindWord
    std::optional<std::string> share;
    std::optional<std::string> items;
    std::optional<std::string> age;
    std::string path;
};
Tooltip tooltip(const TreemapRect& tile, bool heatmap, double now);

} // namespace TreemapLabels
