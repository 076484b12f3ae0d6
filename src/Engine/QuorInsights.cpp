// SPDX-License-Identifier: MIT
#include "QuorInsights.hpp"

namespace QuorInsights {

// Each prefix is a copy, so its trailing slash can be dropped; "/" becomes "", which then matches
// every path starting with "/".
bool isExcluded(const std::string& path, const std::vector<std::string>& prefixes) {
    for (std::string prefix : prefixes) {
        if (prefix.empty()) continue;
        if (prefix.back() == '/') prefix.pop_back();
        if (path == prefix) return true;
        // The character after the prefix must be "/": "/a/b" matches "/a/b/c" but not "/a/bc".
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path[prefix.size()] == '/')
            return true;
    }
    return false;
}

} // namespace QuorInsights
