// SPDX-License-Identifier: MIT
#include "DiskScanner.hpp"

#include "PathResolve.hpp"

namespace DiskScanner {

// Exact names, held in a set that is built on the first call and returned by reference from then
// on.
const std::set<std::string>& skipNames() {
    static const std::set<std::string> names{
        ".Trash",          ".Trashes", ".Spotlight-V100", ".fseventsd", ".DocumentRevisions-V100",
        ".TemporaryItems", ".vol",     "Backups.backupdb"};
    return names;
}

const std::set<std::string>& skipRootNames() {
    // System trees of this platform; home and var hold user data and are walked.
    static const std::set<std::string> names{"dev",   "proc",    "sys",     "run",
                                             "tmp",   "media",   "mnt",     "lost+found",
                                             "cores", "Network", "Volumes", "private"};
    return names;
}

// Both sides are resolved through symbolic links, so an aliased path compares by its target. An
// empty vector means the same folder, and nothing means the path lies outside the root. With root
// /home and path /home/a//b, the base is "/home/" and the parts are {"a","b"}, because empty
// segments are dropped.
std::optional<std::vector<std::string>> relativeParts(const std::string& root,
                                                      const std::string& path) {
    const std::string resolvedRoot = PathResolve::resolvingSymlinks(root);
    const std::string resolvedPath = PathResolve::resolvingSymlinks(path);
    if (resolvedRoot == resolvedPath) return std::vector<std::string>{};
    // A root of "/" gives the base "/" rather than "//". The trailing slash stops /homework from
    // matching /home.
    const std::string base = resolvedRoot == "/" ? "/" : resolvedRoot + "/";
    if (resolvedPath.compare(0, base.size(), base) != 0) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = base.size();
    while (start < resolvedPath.size()) {
        const std::size_t slash = resolvedPath.find('/', start);
        const std::size_t end = slash == std::string::npos ? resolvedPath.size() : slash;
        if (end > start) parts.push_back(resolvedPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The given stat values are used when passed; otherwise lstat is called, which does not follow a
// link, and 0 is returned when it fails. st_blocks counts 512-byte units, so 8 blocks make 4096
// bytes.
std::int64_t allocatedBytes(const std::string& path, const struct stat* values) {
    if (values) return static_cast<std::int64_t>(values->st_blocks) * 512;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return static_cast<std::int64_t>(info.st_blocks) * 512;
    return 0;
}

DiskNode scan(const std::string& root, const ScanOptions& options) {
    // Placeholder until the walk lands: an empty root.
    (void)options;
    const std::string resolved = PathResolve::resolvingSymlinks(root);
    if (options.percent) options.percent(1.0);
    return DiskNode{resolved == "/" ? "Macintosh HD" : PathResolve::lastComponent(resolved),
                    resolved,
                    0,
                    true,
                    FileKind::folder,
                    {},
                    std::nullopt};
}

} // namespace DiskScanner
