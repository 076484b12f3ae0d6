// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <optional>
#include <string>

// How full the boot volume is, and the Trash's count and emptying.
namespace DiskSpace {

// From the file system's own figures for "/"; nothing when they cannot be read.
std::optional<DiskUsage> volumeUsage();
// The figures of a file system of `blocks` blocks of `blockBytes`, `available` of them to
// the user: free = available, used = the rest (never below 0), no purgeable space.
// Nothing when the total is below 1 byte or does not fit in 64 bits.
std::optional<DiskUsage> usageOf(std::uint64_t blocks, std::uint64_t available,
                                 std::uint64_t blockBytes);
// The text of "/bin/df -k /"; all zero when it cannot be read.
DiskUsage parse(const std::string& dfOutput);
// volumeUsage(), else df (5 s).
DiskUsage usage();
// Items in the user's trash folders (Trash::itemCount); 0 when none can be read.
std::int64_t trashCount();
// Empties them; true only when they are empty afterwards (Trash::empty).
bool emptyTrash();

} // namespace DiskSpace
