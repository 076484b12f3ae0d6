// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Models.hpp"

#include <cstdint>
#include <optional>
#include <string>

// How full the boot volume is, and the Trash's count and emptying.
namespace DiskSpace {

// From the file system's own figures for "/"; nothing when they cannot be read.
std::optional<DiskUsage> volumeUsage();
// The text of "/bin/df -k /"; all zero when it cannot be read.
DiskUsage parse(const std::string& dfOutput);
// volumeUsage(), else df (5 s).
DiskUsage usage();
std::int64_t trashCount();
void emptyTrash();

} // namespace DiskSpace
