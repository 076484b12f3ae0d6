// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanFolder.hpp"

#include <algorithm>

bool ScanFolder::isOrIsBelow(std::uint64_t otherDevice, std::uint64_t otherInode) const {
    // The walk starts at this folder itself and climbs the parent chain up to the root.
    for (const ScanFolder* up = this; up; up = up->parent)
        if (up->device == otherDevice && up->inode == otherInode) return true;
    return false;
}

std::vector<std::string_view> ScanFolder::componentsBelowRoot() const {
    std::vector<std::string_view> components;
    // The root, having no parent, adds no name; the views point into the folders' names and stay
    // valid only while those folders live.
    for (const ScanFolder* folder = this; folder->parent; folder = folder->parent)
        components.push_back(folder->name);
    std::reverse(components.begin(), components.end());
    return components;
}

void ScanFolder::collectSubfolders(bool withSkips) {
    const auto byIndex = [](const Mark& a, const Mark& b) { return a.index < b.index; };
    // Batches can be merged out of listing order, so the marks are sorted only when needed.
    if (!std::is_sorted(marks.begin(), marks.end(), byIndex))
        std::sort(marks.begin(), marks.end(), byIndex);
    descendants = listing;
    bool hasSkips = false;
    for (const Mark& mark : marks) {
        if (!mark.child) {
            hasSkips = true;
            continue;
        }
        descendants += mark.child->descendants;
        hasSkips = hasSkips || !mark.child->skips.empty();
    }
    if (hasSkips && withSkips) {
        // In pre-order an entry comes after the entries listed before it and everything
        // below the walked subfolders among them.
        std::uint64_t before = 0;
        for (const Mark& mark : marks) {
            // For example, take a child at index 0 with 5 descendants and skips {2}, then a link
            // at index 3. The child sits at position 1 and its skip at 3; the link sits at 1 + 3 +
            // 5 = 9.
            const std::uint64_t position = 1 + mark.index + before;
            if (!mark.child) {
                skips.push_back(position);
                continue;
            }
            for (const std::uint64_t below : mark.child->skips)
                skips.push_back(position + below);
            before += mark.child->descendants;
        }
    }
    // The children are deleted only after both loops have read their results.
    for (const Mark& mark : marks)
        delete mark.child;
    marks.clear();
    marks.shrink_to_fit();
}
