// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/statvfs.h>

// How full the boot volume is, and the Trash's count and emptying.
namespace DiskSpace {

// How the file system's figures are read: statvfs, or a test's own.
using ReadFigures = std::function<int(const char* path, struct statvfs* figures)>;

// From the file system's own figures for "/" as df shows them (DfOutput::figures): total =
// all blocks, used = all blocks less the free ones, free = the blocks available to the
// user, usedPercent = used / (used + free), so the blocks reserved for the superuser count
// as neither. Nothing when they cannot be read.
std::optional<DiskUsage> volumeUsage(const ReadFigures& read = ::statvfs);
// Those figures of statvfs counts, with no purgeable space; nothing when the total is
// below 1 byte or does not fit in 64 bits.
std::optional<DiskUsage> usageOf(std::uint64_t blocks, std::uint64_t freeBlocks,
                                 std::uint64_t availableBlocks, std::uint64_t blockBytes);
// The text of "/bin/df -k /"; all zero when it cannot be read.
DiskUsage parse(const std::string& dfOutput);
// volumeUsage(), else df (5 s).
DiskUsage usage();
// Items in the user's trash folders (Trash::itemCount); 0 when none can be read.
std::int64_t trashCount();
// Empties them; true only when they are empty afterwards (Trash::empty).
bool emptyTrash();

} // namespace DiskSpace
