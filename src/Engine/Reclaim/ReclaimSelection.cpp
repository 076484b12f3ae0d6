// SPDX-License-Identifier: MIT
#include "Engine/Reclaim/ReclaimSelection.hpp"

#include <unordered_map>
#include <unordered_set>

namespace ReclaimSelection {

namespace {

// Whether a folder above `path` (not the path itself) is in `paths`.
template <typename Set> bool hasAncestorIn(const std::string& path, const Set& paths) {
    // Tries each shorter prefix from the right: "/a/b/c" tests "/a/b", then "/a"; `slash > 0`
    // stops before the empty prefix.
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1))
        if (paths.count(path.substr(0, slash))) return true;
    // The root is tested apart, and "/" itself is not inside "/".
    return path.size() > 1 && path.front() == '/' && paths.count("/");
}

} // namespace

std::int64_t countedBytes(const std::vector<Candidate>& candidates) {
    std::unordered_map<std::string, std::int64_t> sizes;
    sizes.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        sizes.emplace(candidate.path, candidate.bytes);
    std::unordered_set<std::string> paths;
    paths.reserve(sizes.size());
    for (const auto& entry : sizes)
        paths.insert(entry.first);
    std::int64_t total = 0;
    for (const auto& [path, bytes] : sizes)
        if (!hasAncestorIn(path, paths)) total += bytes;
    return total;
}

std::vector<std::string> outermost(const std::set<std::string>& paths) {
    std::vector<std::string> kept;
    // std::set iterates in ascending order, which gives the result its order.
    for (const std::string& path : paths)
        if (!hasAncestorIn(path, paths)) kept.push_back(path);
    return kept;
}

} // namespace ReclaimSelection
