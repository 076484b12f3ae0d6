// SPDX-License-Identifier: MIT
#include "Engine/Map/TreemapLayout.hpp"

#include <algorithm>
#include <limits>

namespace TreemapLayout {

namespace {

// Sizes are summed as doubles: exact below 2^53 bytes (8 PiB), and a stored tree's absurd
// sizes can neither overflow the sum nor, as a saturated integer sum would, make a row's
// extents add up to more than its side.
double sizeOf(const DiskNode* node) {
    return static_cast<double>(node->size);
}

constexpr double kWorstest = std::numeric_limits<double>::max();

// One squarify run: the total and the area are fixed for the run, the free rectangle
// shrinks row by row.
class Squarifier {
public:
    Squarifier(std::span<const DiskNode* const> nodes, MapRect bounds)
        : nodes_(nodes)
        , free_(bounds)
        , area_(bounds.width * bounds.height) {
        double total = 0;
        for (const DiskNode* node : nodes)
            total += sizeOf(node);
        total_ = total < 1 ? 1.0 : total;
    }

    std::vector<TreemapRect> run() {
        std::vector<TreemapRect> tiles;
        tiles.reserve(nodes_.size());
        Row row;
        for (std::size_t next = 0; next < nodes_.size();) {
            const double size = sizeOf(nodes_[next]);
            if (row.empty()) {
                row = Row{next, next + 1, size, size, size};
                ++next;
                continue;
            }
            Row candidate = row;
            candidate.end = next + 1;
            candidate.sum = row.sum + size;
            candidate.largest = std::max(row.largest, size);
            candidate.smallest = std::min(row.smallest, size);
            const double side = std::min(free_.width, free_.height);
            if (worst(candidate, side) <= worst(row, side)) {
                row = candidate;
                ++next;
            } else {
                place(row, false, tiles);
                row = Row{};
            }
        }
        if (!row.empty()) place(row, true, tiles);
        return tiles;
    }

private:
    // A run of consecutive nodes, [begin, end), with its size sum and extremes.
    struct Row {
        std::size_t begin = 0;
        std::size_t end = 0;
        double sum = 0;
        double largest = 0;
        double smallest = 0;
        bool empty() const { return begin == end; }
    };

    double share(double sum) const { return sum / total_ * area_; }

    // The row's worst aspect ratio, squared, were it laid along a side of length `side`.
    double worst(const Row& row, double side) const {
        if (row.sum < 1 || !(side > 0)) return kWorstest;
        const double thickness = share(row.sum) / side;
        if (!(thickness > 0)) return kWorstest;
        const double longest = side * row.largest / row.sum;
        const double shortest = side * row.smallest / row.sum;
        const double t2 = thickness * thickness;
        return std::max(longest * longest / t2, t2 / (shortest * shortest));
    }

    void place(const Row& row, bool last, std::vector<TreemapRect>& tiles) {
        const bool column = free_.height <= free_.width; // along the left edge
        const double side = column ? free_.height : free_.width;
        double thickness = 0;
        if (last)
            thickness = column ? free_.width : free_.height;
        else if (side > 0)
            thickness = share(row.sum) / side;
        double offset = 0;
        for (std::size_t i = row.begin; i < row.end; ++i) {
            const DiskNode* node = nodes_[i];
            const double extent = row.sum < 1 ? 0 : side * sizeOf(node) / row.sum;
            TreemapRect tile;
            tile.node = node;
            if (column) {
                tile.x = free_.x;
                tile.y = free_.y + offset;
                tile.width = std::max(0.0, thickness);
                tile.height = std::max(0.0, extent);
            } else {
                tile.x = free_.x + offset;
                tile.y = free_.y;
                tile.width = std::max(0.0, extent);
                tile.height = std::max(0.0, thickness);
            }
            tiles.push_back(tile);
            offset += extent;
        }
        if (column) {
            free_.x += thickness;
            free_.width = std::max(0.0, free_.width - thickness);
        } else {
            free_.y += thickness;
            free_.height = std::max(0.0, free_.height - thickness);
        }
    }

    std::span<const DiskNode* const> nodes_;
    MapRect free_;
    double area_ = 0;
    double total_ = 1;
};

bool largerFirst(const DiskNode* a, const DiskNode* b) {
    return a->size > b->size;
}

// The children of `parent` that get a tile: positive sizes, below the top level at least
// 0.001 of the parent's stored size, the 100 largest in a stable order.
std::vector<const DiskNode*> shownChildren(const DiskNode& parent, int depth) {
    const double total = parent.size < 1 ? 1.0 : static_cast<double>(parent.size);
    std::vector<const DiskNode*> children;
    children.reserve(parent.children.size());
    for (const DiskNode& child : parent.children) {
        if (child.size <= 0) continue;
        if (depth > 0 && static_cast<double>(child.size) / total < kMinShare) continue;
        children.push_back(&child);
    }
    // Scanned folders come largest first already; the sort is for stored or edited trees.
    if (!std::is_sorted(children.begin(), children.end(), largerFirst))
        std::stable_sort(children.begin(), children.end(), largerFirst);
    if (children.size() > kMaxChildren) children.resize(kMaxChildren);
    return children;
}

// Tiles are made level by level, so that when the 500-tile cap is reached it is the
// deepest levels that go without: every top-level tile is drawn, then the interiors of the
// larger folders first. Made depth first, the cap would leave the later siblings of the
// first large folder, top-level ones included, as blank space.
class LevelBuilder {
public:
    std::vector<TreemapRect> build(const DiskNode& folder, MapRect inset) {
        const Range top = place(folder, inset, 0);
        // `made_` grows behind the loop: every level is appended after the one before.
        for (std::size_t i = 0; i < made_.size(); ++i) {
            if (!made_[i].tile.nested) continue;
            if (made_.size() >= kMaxTiles) {
                made_[i].tile.nested = false; // nothing of it can be shown
                continue;
            }
            const TreemapRect tile = made_[i].tile;
            const MapRect interior{tile.x + kInteriorInset, tile.y + kHeaderBand,
                                   std::max(0.0, tile.width - 2 * kInteriorInset),
                                   std::max(0.0, tile.height - kHeaderBand - kInteriorInset)};
            const Range children = place(*tile.node, interior, tile.depth + 1);
            made_[i].children = children;
        }
        std::vector<TreemapRect> tiles;
        tiles.reserve(made_.size());
        emit(top, tiles);
        return tiles;
    }

private:
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    struct Made {
        TreemapRect tile;
        Range children;
    };

    Range place(const DiskNode& parent, MapRect area, int depth) {
        const Range none{made_.size(), made_.size()};
        if (made_.size() >= kMaxTiles || !(area.width >= kMinTile) || !(area.height >= kMinTile))
            return none;
        const std::vector<const DiskNode*> children = shownChildren(parent, depth);
        if (children.empty()) return none;
        for (const TreemapRect& placed : squarify(children, area)) {
            if (made_.size() >= kMaxTiles) break;
            TreemapRect tile = placed;
            tile.x += kGap;
            tile.y += kGap;
            tile.width = std::max(0.0, tile.width - 2 * kGap);
            tile.height = std::max(0.0, tile.height - 2 * kGap);
            if (tile.width < kMinTile || tile.height < kMinTile) continue;
            const DiskNode& node = *tile.node;
            tile.depth = depth;
            tile.nested = depth <= kMaxNestedDepth && node.isDir && !node.children.empty() &&
                          tile.width >= kMinNestedWidth && tile.height >= kMinNestedHeight;
            tile.parentSize = parent.size;
            made_.push_back({tile, {}});
        }
        return {none.begin, made_.size()};
    }

    // Depth first: a folder's tile, the tiles inside it, then its next sibling.
    void emit(Range range, std::vector<TreemapRect>& tiles) const {
        for (std::size_t i = range.begin; i < range.end; ++i) {
            tiles.push_back(made_[i].tile);
            emit(made_[i].children, tiles);
        }
    }

    std::vector<Made> made_;
};

} // namespace

std::vector<TreemapRect> squarify(std::span<const DiskNode* const> nodes, MapRect bounds) {
    if (nodes.empty() || !(bounds.width > 1) || !(bounds.height > 1)) return {};
    const bool allPositive =
        std::all_of(nodes.begin(), nodes.end(), [](const DiskNode* n) { return n->size > 0; });
    if (allPositive) return Squarifier(nodes, bounds).run();
    std::vector<const DiskNode*> positive;
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(positive),
                 [](const DiskNode* n) { return n->size > 0; });
    if (positive.empty()) return Squarifier(nodes, bounds).run();
    return Squarifier(positive, bounds).run();
}

std::vector<TreemapRect> layout(const DiskNode& folder, MapRect bounds) {
    if (!(bounds.width > 1) || !(bounds.height > 1)) return {};
    const MapRect inset{bounds.x + kMargin, bounds.y + kMargin, bounds.width - 2 * kMargin,
                        bounds.height - 2 * kMargin};
    if (!(inset.width > 1) || !(inset.height > 1)) return {};
    return LevelBuilder().build(folder, inset);
}

} // namespace TreemapLayout
