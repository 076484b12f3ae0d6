// SPDX-License-Identifier: MIT
#include "Engine/Map/TreemapSelect.hpp"

#include "Engine/Tree/DiskNode.hpp"

#include <algorithm>
#include <string_view>

namespace TreemapSelect {

std::vector<const DiskNode*> hits(std::span<const TreemapRect> tiles, MapRect marquee) {
    if (!(marquee.width >= kMinMarquee) || !(marquee.height >= kMinMarquee)) return {};
    std::vector<const TreemapRect*> hit;
    for (const TreemapRect& tile : tiles)
        if (tile.rect().intersects(marquee) && !isRemainder(*tile.node)) hit.push_back(&tile);

    // A path below A sorts right after A + "/" among the hit paths, so one search per
    // tile tells whether any hit lies inside it.
    std::vector<std::string_view> paths;
    paths.reserve(hit.size());
    for (const TreemapRect* tile : hit)
        paths.push_back(tile->node->path);
    std::sort(paths.begin(), paths.end());
    std::string below;
    std::vector<const DiskNode*> selected;
    for (const TreemapRect* tile : hit) {
        below.assign(tile->node->path).push_back('/');
        const auto next = std::lower_bound(paths.begin(), paths.end(), std::string_view(below));
        const bool holdsAnother = next != paths.end() && next->starts_with(below);
        if (!holdsAnother) selected.push_back(tile->node);
    }
    return selected;
}

std::optional<std::size_t> topmostAt(std::span<const TreemapRect> tiles, MapPoint point) {
    // Tiles come depth first and every tile lies inside the tile it is nested in, so the
    // tiles holding the point form one chain down the nesting, deepest last. A tile that
    // misses the point lets us skip everything nested inside it.
    std::optional<std::size_t> found;
    std::size_t i = 0;
    while (i < tiles.size()) {
        const TreemapRect& tile = tiles[i];
        if (tile.rect().contains(point)) {
            if (!found || tile.depth >= tiles[*found].depth) found = i;
            ++i;
            continue;
        }
        ++i;
        while (i < tiles.size() && tiles[i].depth > tile.depth)
            ++i;
    }
    return found;
}

} // namespace TreemapSelect
