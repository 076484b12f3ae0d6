// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <sys/types.h>

// The file-system calls of the scanner's walk, relative to folder descriptors, never
// following a symbolic link. Folder descriptors opened here are counted for the whole
// process, so that walks can tell when they hold too many.
namespace ScanFileSystem {

// What the walk reads of one entry (statx without following a link).
struct EntryStat {
    mode_t mode = 0;
    std::int64_t allocated = 0; // st_blocks * 512
    double mtime = 0;           // content modification, seconds since 1970 with the fraction
    bool isMountRoot = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The figures of `name` in the folder open at `folderFd`; false when it is gone or
// cannot be read.
bool statEntry(int folderFd, const char* name, EntryStat& out);

// Opens the folder `name` below `parentFd` (symbolic links refused); -1 when it cannot be
// opened. When the process runs out of descriptors it waits for others to be closed (up to
// two seconds, or until `cancelled`).
int openFolder(int parentFd, const char* name, const std::atomic<bool>& cancelled);
// Counts a folder descriptor opened elsewhere (the root's), and closes a counted one.
void adoptFolder();
void closeFolder(int fd);

// The device and inode of an open folder.
bool identify(int fd, std::uint64_t& device, std::uint64_t& inode);

// The parent of the folder open at `childFd`, opened through "..", when it is still the
// folder of that device and inode; -1 otherwise (it moved while the walk was below it).
int reopenParent(int childFd, std::uint64_t device, std::uint64_t inode,
                 const std::atomic<bool>& cancelled);

// Whether the walks of the process hold more folder descriptors than they should: half
// the soft RLIMIT_NOFILE, or the budget a test set (0 restores the default).
bool holdsTooMany();
void setOpenFolderBudget(long budget);

} // namespace ScanFileSystem
