// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/Models.hpp"

#include <vector>

namespace KindBreakdown {

// How the bytes below `node` split by kind, largest first, at most one slice per kind.
// Files count by their kind, applications whole, childless folders as "folder"; the
// fractions are shares of what was counted (bytes folded into folders belong to no
// slice). A node without children gives an empty list.
std::vector<KindSlice> slices(const DiskNode& node);

} // namespace KindBreakdown
