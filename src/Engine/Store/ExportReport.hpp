// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"

#include <string>

namespace ExportReport {

// The subtree as pretty-printed JSON with sorted keys and one final line feed.
std::string json(const DiskNode& from);

} // namespace ExportReport
