// SPDX-License-Identifier: MIT
#include "Engine/Tree/DiskNode.hpp"

#include "Engine/Tree/HashCombine.hpp"

#include <string_view>

// A remainder needs both marks: the name begins "+ " and the path is some folder followed by
// "/__rest__". For example, "/a/__rest__" qualifies. "__rest__" alone fails the length test, and
// "/a/x__rest__" fails the '/' test.
bool isRemainder(const DiskNode& node) {
    const std::string_view rest = kRestComponent;
    const std::string_view path = node.path;
    return node.name.starts_with("+ ") && path.size() > rest.size() && path.ends_with(rest) &&
           path[path.size() - rest.size() - 1] == '/';
}

// Mixes every field, then each child's own hash in order, so the cost grows with the whole
// subtree. Mixing the presence flag and the child count first keeps an absent mtime, or a shifted
// child list, from hashing like a present one.
std::size_t std::hash<DiskNode>::operator()(const DiskNode& node) const noexcept {
    std::size_t seed = 0;
    hashCombine(seed, node.name, node.path, node.size, node.isDir, static_cast<int>(node.kind));
    hashCombine(seed, node.mtime.has_value());
    if (node.mtime) hashCombine(seed, *node.mtime);
    hashCombine(seed, node.children.size());
    for (const DiskNode& child : node.children)
        hashCombine(seed, (*this)(child));
    return seed;
}
