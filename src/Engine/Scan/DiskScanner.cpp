// SPDX-License-Identifier: MIT
#include "Engine/Scan/DiskScanner.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/ScanAccumulator.hpp"
#include "Engine/Scan/ScanProgress.hpp"
#include "Engine/Scan/ScanRules.hpp"
#include "Engine/Scan/ScanWalker.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>

namespace DiskScanner {

namespace {

// How often the calling thread asks isCancelled while it waits for the walk.
constexpr std::chrono::milliseconds kPollInterval{4};

// Deep and wide trees keep many folders open: the soft limit of open files goes up to the
// hard limit, once for the process.
void raiseOpenFileLimit() {
    // The once_flag lets concurrent scans share one attempt: only the first caller runs the
    // lambda, and later scans return at once.
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit limit{};
        // The soft limit is raised only when getrlimit succeeds and the soft limit is below the
        // hard one. Otherwise the limit stays as it is.
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

} // namespace

const std::set<std::string>& skipNames() {
    // A function-local static, built on the first call in a thread-safe way. The returned
    // reference stays valid for the life of the program.
    static const std::set<std::string> names{
        ".Trash",          ".Trashes", ".Spotlight-V100", ".fseventsd", ".DocumentRevisions-V100",
        ".TemporaryItems", ".vol",     "Backups.backupdb"};
    return names;
}

// Built once like skipNames. The caller applies these names only to entries directly below "/".
const std::set<std::string>& skipRootNames() {
    // System trees of this platform; home and var hold user data and are walked.
    static const std::set<std::string> names{"dev",   "proc",    "sys",     "run",
                                             "tmp",   "media",   "mnt",     "lost+found",
                                             "cores", "Network", "Volumes", "private"};
    return names;
}

bool isPackageName(std::string_view name) {
    // A thin forward, so callers of DiskScanner and the walk share one package test.
    return ScanRules::isPackageName(name);
}

bool isVolumeTrashName(std::string_view name) {
    constexpr std::string_view prefix = ".Trash-";
    // The name needs at least one character after the prefix, and every such character must be a
    // digit. ".Trash-42" passes. ".Trash-" and ".Trash-4a" do not.
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

std::optional<std::vector<std::string>> relativeParts(const std::string& root,
                                                      const std::string& path) {
    // Both sides are resolved, so a link on either path cannot hide that one lies below the other.
    const std::string resolvedRoot = PathResolve::resolvingSymlinks(root);
    const std::string resolvedPath = PathResolve::resolvingSymlinks(path);
    if (resolvedRoot == resolvedPath) return std::vector<std::string>{};
    // The trailing slash keeps "/a/bc" from counting as below "/a/b". A root of "/" already ends
    // in one and is not doubled.
    const std::string base = resolvedRoot == "/" ? "/" : resolvedRoot + "/";
    if (resolvedPath.compare(0, base.size(), base) != 0) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = base.size();
    // Components are split at each slash, and empty ones from repeated slashes are dropped.
    // Example: root "/a", path "/a/b//c" gives base "/a/", then "b" and "c".
    while (start < resolvedPath.size()) {
        const std::size_t slash = resolvedPath.find('/', start);
        const std::size_t end = slash == std::string::npos ? resolvedPath.size() : slash;
        if (end > start) parts.push_back(resolvedPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::int64_t allocatedBytes(const std::string& path, const struct stat* values) {
    // st_blocks counts 512-byte units, so this is the allocated size, not the apparent length: 8
    // blocks give 4096 bytes.
    if (values) return static_cast<std::int64_t>(values->st_blocks) * 512;
    struct stat info {};
    // lstat measures a symbolic link itself, never its target.
    if (::lstat(path.c_str(), &info) == 0) return static_cast<std::int64_t>(info.st_blocks) * 512;
    return 0;
}

DiskNode scan(const std::string& root, const ScanOptions& options) {
    raiseOpenFileLimit();
    const std::string rootPath = PathResolve::resolvingSymlinks(root);
    const std::string rootName =
        rootPath == "/" ? "Macintosh HD" : PathResolve::lastComponent(rootPath);
    // A negative descriptor means the root cannot be listed.
    const int rootFd = DirReader::openAt(AT_FDCWD, rootPath.c_str());
    // Sightings are reset before any return, so even an unreadable root leaves them empty and
    // marked incomplete.
    if (options.sightings) {
        options.sightings->complete = false;
        options.sightings->sightings.clear();
    }
    if (rootFd < 0) { // no enumerator: an empty root
        if (options.percent) options.percent(1.0);
        return ScanAccumulator::folderNode(rootName, rootPath, 0, 0, 0, options.expandPackages,
                                           ScanAccumulator::ScanChildren());
    }
    const ScanRules rules(rootPath, options.extraNames, options.extraSuffixes,
                          options.extraPrefixes,
                          PathResolve::resolvingSymlinks(UserDirs::homeTrash()));
    ScanWalker walker(rules, options.expandPackages, rootPath, rootName, options.sightings);
    // start begins the parallel walk and returns how many top-level entries the root listing
    // holds.
    const std::size_t topCount = walker.start(rootFd);
    ScanProgress progress(options, topCount);
    progress.start();
    // The top-level entries in listing order; each one's subtree is walked in parallel
    // and told once it is complete.
    bool cancelled = false;
    // Top entries are awaited strictly in index order. Progress callbacks then follow listing
    // order, though subtrees finish in any order.
    for (std::size_t index = 0; index < topCount && !cancelled; ++index) {
        if (!progress.enter()) {
            cancelled = true;
            break;
        }
        const ScanWalker::TopEntry* top = nullptr;
        // waitTop gives null when the interval passes without that entry being ready, so
        // cancellation is checked every few milliseconds.
        while (!(top = walker.waitTop(index, kPollInterval)))
            if (progress.pollCancelled()) {
                cancelled = true;
                break;
            }
        // The inner break only leaves the wait loop. This one also ends the outer loop.
        if (!top) break;
        switch (top->kind) {
        case ScanWalker::TopKind::Symlink:
            // A top-level link reports no progress of its own.
            break;
        case ScanWalker::TopKind::Skipped:
            progress.skipTop(index);
            break;
        case ScanWalker::TopKind::RootOnly:
            progress.reachTop(index, top->name);
            progress.skipRootOnly(index);
            break;
        case ScanWalker::TopKind::Added:
            progress.reachTop(index, top->name);
            // below reports false once the caller cancels while this entry's counts are sent.
            cancelled = !progress.below(top->descendants, top->skips);
            break;
        }
    }
    // Cancelling first makes the threads stop early. finish then joins them and returns whatever
    // tree was built.
    if (cancelled) walker.cancel();
    progress.end(cancelled);
    return walker.finish();
}

} // namespace DiskScanner
