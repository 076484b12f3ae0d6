// SPDX-License-Identifier: MIT
#include "ScanFileSystem.hpp"

#include "DirReader.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace ScanFileSystem {

namespace {

// Wraps the walk's file-system calls and keeps a count, shared by the whole process, of the folder
// descriptors they hold. openFolder and adoptFolder each add one, and closeFolder takes one away,
// so every counted descriptor must be closed through closeFolder or the count drifts upward.
// holdsTooMany compares that count with a budget that is computed once from the soft
// RLIMIT_NOFILE, unless a test has set an override. When descriptors run out, openFolder retries
// once a millisecond.
constexpr int kOpenRetries = 2000; // one millisecond each

std::atomic<long> gOpenFolders{0};
std::atomic<long> gBudgetOverride{0};

// A nonzero override wins. Otherwise the budget is half the soft limit, but never less than 32: a
// limit of 1024 gives 512, and a limit of 50 gives 32. A failed getrlimit or an unlimited limit
// gives 4096.
long openFolderBudget() {
    if (const long forced = gBudgetOverride.load(std::memory_order_relaxed)) return forced;
    static const long budget = [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return 4096L;
        return std::max(32L, static_cast<long>(limit.rlim_cur) / 2);
    }();
    return budget;
}

} // namespace

bool statEntry(int folderFd, const char* name, EntryStat& out) {
    struct statx info;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME | STATX_INO, &info) != 0)
        return false;
    out.mode = info.stx_mode;
    // statx counts blocks in 512-byte units whatever the file system's block size.
    out.allocated = static_cast<std::int64_t>(info.stx_blocks) * 512;
    out.mtime = static_cast<double>(info.stx_mtime.tv_sec) +
                static_cast<double>(info.stx_mtime.tv_nsec) / 1e9;
    // This is true only when the kernel both supports the attribute and sets it. On kernels
    // without it, no entry is a mount root.
    out.isMountRoot = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                      (info.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    // Packed the same way as in identify, major in the high 32 bits, so the two figures compare
    // equal for the same device.
    out.device = (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
    out.inode = info.stx_ino;
    return true;
}

int openFolder(int parentFd, const char* name, const std::atomic<bool>& cancelled) {
    for (int attempt = 0;; ++attempt) {
        const int fd = DirReader::openAt(parentFd, name);
        if (fd >= 0) {
            gOpenFolders.fetch_add(1, std::memory_order_relaxed);
            return fd;
        }
        // Out of descriptors: other folders are closed as their subtrees finish.
        if ((errno != EMFILE && errno != ENFILE) || attempt >= kOpenRetries ||
            cancelled.load(std::memory_order_relaxed))
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void adoptFolder() {
    gOpenFolders.fetch_add(1, std::memory_order_relaxed);
}

void closeFolder(int fd) {
    ::close(fd);
    // The count drops even if close fails.
    gOpenFolders.fetch_sub(1, std::memory_order_relaxed);
}

bool identify(int fd, std::uint64_t& device, std::uint64_t& inode) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    // As statx gives it: major and minor.
    device = (std::uint64_t{major(info.st_dev)} << 32) | minor(info.st_dev);
    inode = info.st_ino;
    return true;
}

int reopenParent(int childFd, std::uint64_t device, std::uint64_t inode,
                 const std::atomic<bool>& cancelled) {
    // This goes through openFolder, so the new descriptor is counted and may wait for descriptors.
    // A mismatch closes it through closeFolder to keep the count right.
    const int fd = openFolder(childFd, "..", cancelled);
    if (fd < 0) return -1;
    std::uint64_t foundDevice = 0, foundInode = 0;
    if (!identify(fd, foundDevice, foundInode) || foundDevice != device || foundInode != inode) {
        closeFolder(fd);
        return -1;
    }
    return fd;
}

bool holdsTooMany() {
    // Strictly greater: holding exactly the budget is still allowed.
    return gOpenFolders.load(std::memory_order_relaxed) > openFolderBudget();
}

void setOpenFolderBudget(long budget) {
    gBudgetOverride.store(budget, std::memory_order_relaxed);
}

} // namespace ScanFileSystem
