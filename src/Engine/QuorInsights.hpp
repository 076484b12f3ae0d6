// SPDX-License-Identifier: MIT
#pragma once

#include "Models.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace QuorInsights {

// True when `path` equals one of `prefixes` (one trailing "/" ignored, empty ones skipped)
// or lies below it. Exact, case-sensitive; "/" excludes every absolute path.
bool isExcluded(const std::string& path, const std::vector<std::string>& prefixes);

// Symbolic links below `root` whose target is missing, in walk order, at most `limit`.
// Nothing below a skipped name (DiskScanner::skipNames) is looked at.
std::vector<DeadLink> deadLinks(const std::string& root, std::int64_t limit);

// Cloud items not downloaded below `root`, largest first, at most `limit`.
std::vector<CloudItem> offloaded(const std::string& root, std::int64_t limit);

} // namespace QuorInsights
