// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanFileSystem.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskCalls.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace ScanFileSystem {

namespace {

// Each retry sleeps one millisecond, so openBelow gives up after roughly a minute of shortage,
// plus the time its attempts take.
constexpr int kShortageRetries = 60000; // one millisecond each
// These are the flags openPath passes to openat2; O_DIRECTORY makes the open fail on anything that
// is not a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// This counts the descriptors opened through openFolder and openBelow or counted by adoptFolder,
// less those passed to closeFolder, across every walk in the process.
std::atomic<long> gOpenFolders{0};
// A nonzero value from setOpenFolderBudget replaces the budget derived from the limit.
std::atomic<long> gBudgetOverride{0};
// Half of what the walks held when the process last ran out of descriptors.
std::atomic<long> gBudgetAfterShortage{LONG_MAX};

// For example, a soft limit of 1024 gives 512, a limit of 10 gives the floor of 8, and an
// unreadable or unlimited one gives 4096.
long defaultBudget() {
    if (const long forced = gBudgetOverride.load(std::memory_order_relaxed)) return forced;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 4096;
    return std::max(8L, static_cast<long>(limit.rlim_cur) / 2);
}

// A value of 0 means not computed yet; setOpenFolderBudget stores 0 again so that the next
// openFolderBudget recomputes it.
std::atomic<long> gBudget{0}; // defaultBudget(), computed on first use

// This only ever lowers the value, and the compare-exchange loop retries while another thread
// changes it. For example, a shortage with 300 held gives 150; a later one with 100 held gives 50,
// but one with 400 held leaves 150.
void noteShortage() {
    const long lowered = std::max(1L, gOpenFolders.load(std::memory_order_relaxed) / 2);
    long current = gBudgetAfterShortage.load(std::memory_order_relaxed);
    while (lowered < current && !gBudgetAfterShortage.compare_exchange_weak(current, lowered))
        ;
}

// openat2 refuses symbolic links in every component; without it (kernels before 5.6) the
// path is opened one component at a time.
int openPath(int fd, const std::string& path) {
    // O_NOFOLLOW alone guards only the last component; RESOLVE_NO_SYMLINKS refuses a link anywhere
    // in the path.
    open_how how{};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long result;
    do {
        result = ::syscall(SYS_openat2, fd, path.c_str(), &how, sizeof how);
    } while (result < 0 && errno == EINTR);
    return static_cast<int>(result);
}

// One attempt; -1 with errno set.
int openChain(int rootFd, const std::vector<std::string_view>& components) {
    // This is shared by every thread and call, and once set it stays set for the life of the
    // process.
    static std::atomic<bool> noOpenat2{false};
    // The caller keeps rootFd; only descriptors opened below it are closed here.
    int fd = rootFd;
    std::size_t next = 0;
    while (next < components.size()) {
        std::string path;
        std::size_t end = next;
        if (noOpenat2.load(std::memory_order_relaxed)) {
            path = components[end++];
        } else {
            // As many components as fit in one path.
            while (end < components.size() &&
                   path.size() + 1 + components[end].size() < PATH_MAX - 1) {
                if (!path.empty()) path += '/';
                path += components[end++];
            }
            if (end == next) path = components[end++]; // a name longer than any path: fails
        }
        // A single component goes through DirReader::openAt even when openat2 works.
        int opened = noOpenat2.load(std::memory_order_relaxed) || end == next + 1
                         ? DirReader::openAt(fd, path.c_str())
                         : openPath(fd, path);
        // ENOSYS or EPERM on a multi-component path is taken to mean openat2 is unusable. `next`
        // and `fd` are unchanged, so the same stretch is retried one component at a time.
        if (opened < 0 && (errno == ENOSYS || errno == EPERM) && end > next + 1) {
            noOpenat2.store(true, std::memory_order_relaxed);
            continue; // again, one component at a time
        }
        // errno is saved first because close may overwrite it.
        const int error = errno;
        // The previous descriptor is closed once the next one is open, so at most two are held at
        // a time.
        if (fd != rootFd) ::close(fd);
        if (opened < 0) {
            errno = error;
            return -1;
        }
        fd = opened;
        next = end;
    }
    // With no components nothing was opened, so -1 is returned rather than the caller's rootFd.
    return fd == rootFd ? -1 : fd;
}

} // namespace

bool statEntry(int folderFd, const char* name, EntryStat& out) {
    struct statx info;
    const DiskCalls::Mark mark;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME | STATX_INO | STATX_SIZE,
                &info) != 0)
        return false;
    out.mode = info.stx_mode;
    // stx_blocks is always in 512-byte units: 8 blocks give 4096 bytes.
    out.allocated = static_cast<std::int64_t>(info.stx_blocks) * 512;
    out.size = static_cast<std::int64_t>(info.stx_size);
    // For example, 12 seconds and 500000000 nanoseconds give 12.5.
    out.mtime = static_cast<double>(info.stx_mtime.tv_sec) +
                static_cast<double>(info.stx_mtime.tv_nsec) / 1e9;
    // When the kernel does not report this attribute in the mask, the entry counts as no mount
    // root.
    out.isMountRoot = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                      (info.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    // The major number goes in the high 32 bits and the minor in the low; identify packs the same
    // way, so the two values compare.
    out.device = (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
    out.inode = info.stx_ino;
    return true;
}

bool isShortage(int error) {
    // EMFILE is the process's limit and ENFILE the system's.
    return error == EMFILE || error == ENFILE;
}

long readBatch(int fd, char* buffer, std::size_t size) {
    const DiskCalls::Mark mark;
    return DirReader::readBatch(fd, buffer, size);
}

int openFolder(int parentFd, const char* name) {
    const DiskCalls::Mark mark;
    const int fd = DirReader::openAt(parentFd, name);
    if (fd >= 0)
        gOpenFolders.fetch_add(1, std::memory_order_relaxed);
    else if (isShortage(errno))
        noteShortage();
    return fd;
}

int openBelow(int rootFd, const std::vector<std::string_view>& components, std::uint64_t device,
              std::uint64_t inode, const std::atomic<bool>& cancelled) {
    for (int attempt = 0; attempt < kShortageRetries; ++attempt) {
        const int fd = [&] {
            const DiskCalls::Mark mark;
            return openChain(rootFd, components);
        }();
        if (fd >= 0) {
            // The descriptor is counted before the check so that closeFolder's decrement balances
            // it.
            gOpenFolders.fetch_add(1, std::memory_order_relaxed);
            std::uint64_t foundDevice = 0, foundInode = 0;
            // A failed identify also rejects the folder.
            if (identify(fd, foundDevice, foundInode) && foundDevice == device &&
                foundInode == inode)
                return fd;
            closeFolder(fd); // another folder took its place
            return -1;
        }
        // Any error other than a shortage, or a cancellation, ends the attempts at once.
        if (!isShortage(errno) || cancelled.load(std::memory_order_relaxed)) return -1;
        // Holding nothing, wait for other folders to be closed.
        noteShortage();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

void adoptFolder() {
    gOpenFolders.fetch_add(1, std::memory_order_relaxed);
}

void closeFolder(int fd) {
    ::close(fd);
    gOpenFolders.fetch_sub(1, std::memory_order_relaxed);
}

bool identify(int fd, std::uint64_t& device, std::uint64_t& inode) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    device = (std::uint64_t{major(info.st_dev)} << 32) | minor(info.st_dev);
    inode = info.st_ino;
    return true;
}

long openFolderBudget() {
    long budget = gBudget.load(std::memory_order_relaxed);
    // Threads racing here compute and store the same value.
    if (budget == 0) {
        budget = defaultBudget();
        gBudget.store(budget, std::memory_order_relaxed);
    }
    // For example, a budget of 512 after a shortage with 300 held gives min(512, 150) = 150.
    return std::min(budget, gBudgetAfterShortage.load(std::memory_order_relaxed));
}

bool holdsTooMany() {
    // Holding exactly the budget is not too many.
    return gOpenFolders.load(std::memory_order_relaxed) > openFolderBudget();
}

void setOpenFolderBudget(long budget) {
    // gBudgetAfterShortage is left as it is, so a lowering after a shortage still applies.
    gBudgetOverride.store(budget, std::memory_order_relaxed);
    gBudget.store(0, std::memory_order_relaxed);
}

} // namespace ScanFileSystem
