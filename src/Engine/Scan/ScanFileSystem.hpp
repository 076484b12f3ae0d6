// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The file-system calls of the scanner's walk, relative to folder descriptors, never
// following a symbolic link. Folder descriptors opened here are counted for the whole
// process, so that walks can tell when they hold too many. The calls that may wait for the
// disk are marked for the walk's pool (DiskCalls).
namespace ScanFileSystem {

// What the walk reads of one entry (statx without following a link).
struct EntryStat {
    mode_t mode = 0;
    std::int64_t allocated = 0; // st_blocks * 512
    std::int64_t size = 0;      // logical
    double mtime = 0;           // content modification, seconds since 1970 with the fraction
    bool isMountRoot = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The figures of `name` in the folder open at `folderFd`; false when it is gone or
// cannot be read.
bool statEntry(int folderFd, const char* name, EntryStat& out);

// The next getdents64 records of the folder open at `fd`, as DirReader::readBatch.
long readBatch(int fd, char* buffer, std::size_t size);

// Opens the folder `name` below `parentFd` (a symbolic link refused): one attempt, -1 with
// errno set when it fails. isShortage tells a failure for want of descriptors, after which
// the walks hold fewer (holdsTooMany).
int openFolder(int parentFd, const char* name);
bool isShortage(int error);

// Opens the folder reached from `rootFd` through `components` (no symbolic link followed
// on the way, paths of any length) when it is still the folder of that device and inode;
// -1 when it is gone, moved or unreadable. Holds at most two descriptors meanwhile, and
// none while it waits for descriptors to be freed (until `cancelled`, or a minute).
int openBelow(int rootFd, const std::vector<std::string_view>& components, std::uint64_t device,
              std::uint64_t inode, const std::atomic<bool>& cancelled);

// Counts a folder descriptor opened elsewhere (the root's), and closes a counted one.
void adoptFolder();
void closeFolder(int fd);

// The device and inode of an open folder, as statEntry gives them.
bool identify(int fd, std::uint64_t& device, std::uint64_t& inode);

// Whether the walks of the process hold more folder descriptors than they should: half
// the soft RLIMIT_NOFILE, less after the process ran out of descriptors, or the budget a
// test set (0 restores the default).
bool holdsTooMany();
void setOpenFolderBudget(long budget);
// That many folder descriptors.
long openFolderBudget();

} // namespace ScanFileSystem
