// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Map/MapGeometry.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One laid-out tile of the treemap. `node` points into the tree that was laid out; it stays
// valid while the caller keeps that tree alive (the session's NodePtr of the folder on
// screen). No subtree is copied. Identity in lists: the node's path.
struct TreemapRect {
    const DiskNode* node = nullptr;
    double x = 0; // top-left corner, in the coordinates of the rectangle laid out in
    double y = 0;
    double width = 0; // never negative
    double height = 0;
    int depth = 0;               // 0 for a child of the laid-out folder, up to 3
    bool nested = false;         // the node's own children are laid out inside this tile
    std::int64_t parentSize = 0; // `size` of the node whose child this is, as stored

    friend bool operator==(const TreemapRect&, const TreemapRect&) = default;

    const std::string& id() const { return node->path; }
    MapRect rect() const { return {x, y, width, height}; }
};

// The nested squarified treemap of one folder. Pure and stateless: any thread, no
// failure; unusable input (a rectangle too small or not a number, no child of positive
// size) gives an empty list. Sizes read from a stored tree may be anything: they are
// summed in floating point, which cannot overflow, so a tile never leaves its rectangle.
namespace TreemapLayout {

inline constexpr double kMargin = 4;             // inside the drawing rectangle, every side
inline constexpr std::size_t kMaxTiles = 500;    // for the whole list
inline constexpr std::size_t kMaxChildren = 100; // the largest children of one folder
inline constexpr double kMinShare = 0.001;       // of the parent's size, below the top level
inline constexpr double kGap = 1;                // each tile gives up on every side
inline constexpr double kMinTile = 5;            // width and height kept, after the gap
inline constexpr int kMaxNestedDepth = 2;        // deepest level whose tiles may be nested
inline constexpr double kMinNestedWidth = 56;    // after the gap
inline constexpr double kMinNestedHeight = 44;
inline constexpr double kHeaderBand = 20;   // a nested tile's top, kept for its label
inline constexpr double kInteriorInset = 2; // a nested tile's left, right and bottom

// The tiles of `folder`'s children laid out in `bounds`, in drawing order: depth first, a
// folder's tile before the tiles nested inside it, then its next sibling. Children are
// taken largest first (a stable sort, so equal sizes keep their order in `children`); a
// folder shows at most its 100 largest children, below the top level only those holding at
// least 0.001 of its size; tiles under 5 x 5 points after the gap are left out with
// everything inside them. A tile is nested when it is at depth 0-2, its node is a folder
// with children and it is at least 56 x 44 points: its children are then laid out in its
// interior, 2 points in from its left, right and bottom edges and 20 below its top (the
// header band for its label). parentSize is the laid-out folder's or nested folder's
// stored size. At most 500 tiles, given out level by level: the top level
// first, then the interiors of nested folders in the order of their tiles, so the cap
// leaves deeper levels out, never a top-level tile; the interior where the cap falls is
// partly filled and folders after it are not nested. Empty when `bounds` is not wider and
// taller than 9 points (13 to hold a tile).
std::vector<TreemapRect> layout(const DiskNode& folder, MapRect bounds);

// The squarified treemap of `nodes`, in their order (largest first is the caller's
// business), in `bounds`: one tile per node, in the nodes' order, each holding its node's
// share of the area (rows are runs of consecutive nodes, laid along the free rectangle's
// shorter side; the last row takes whatever is left). Nodes of size 0 or less are left out
// unless no node has a positive size. Tiles carry only `node` and the rectangle. Empty
// when `nodes` is empty or `bounds` is not wider and taller than 1 point.
std::vector<TreemapRect> squarify(std::span<const DiskNode* const> nodes, MapRect bounds);

} // namespace TreemapLayout
