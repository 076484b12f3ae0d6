// SPDX-License-Identifier: MIT
#include "Engine/Analyses/FolderWatch.hpp"

#include "Engine/Scan/DeepWalk.hpp"
#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/PathResolve.hpp"

namespace FolderWatch {

namespace {

// A child without stat information is measured by path alone. A folder that is not a package is
// summed over its tree, up to kEntryCap entries. A package or a file uses its stat result.
std::int64_t childFigure(const std::string& path, std::string_view name,
                         const std::optional<struct stat>& info) {
    if (!info) return DiskScanner::allocatedBytes(path);
    if (S_ISDIR(info->st_mode) && !DiskScanner::isPackageName(name))
        return allocatedTree(path, kEntryCap);
    return DiskScanner::allocatedBytes(path, &*info);
}

} // namespace

FolderSnapshot snapshot(const std::string& path) {
    // The path is resolved first, so every key in the map is built from the resolved folder.
    FolderSnapshot result{PathResolve::resolvingSymlinks(path), {}};
    auto folder = DirReader::open(result.path);
    if (!folder) return result;

    // For the root, an empty base keeps child paths as "/name" rather than "//name".
    const std::string base = result.path == "/" ? "" : result.path;
    std::int64_t total = 0;
    while (const auto entry = folder->next()) {
        const std::string name(entry->name);
        const auto info = folder->statEntry(name.c_str());
        if (info && S_ISLNK(info->st_mode)) continue;
        std::string childPath = base + "/" + name;
        const std::int64_t figure = childFigure(childPath, name, info);
        result.sizes[std::move(childPath)] = figure;
        total += figure;
    }
    // The folder's own key holds the sum of its children's figures, next to the children's
    // full-path keys in the same map.
    result.sizes[result.path] = total;
    return result;
}

// Every entry counts toward `cap`, folders and links too; the entry past the cap stops the walk,
// and what was summed so far is returned.
std::int64_t allocatedTree(const std::string& folder, std::int64_t cap) {
    std::int64_t count = 0;
    std::int64_t total = 0;
    DeepWalk::walk(folder, [&](const DeepWalk::Entry& entry) {
        if (++count > cap) return DeepWalk::Next::stop;
        if (!entry.info) {
            total += DiskScanner::allocatedBytes(entry.path);
            return DeepWalk::Next::descend; // entered if it still is a folder
        }
        // Links are neither followed nor counted.
        if (S_ISLNK(entry.info->st_mode)) return DeepWalk::Next::skip;
        if (S_ISDIR(entry.info->st_mode)) return DeepWalk::Next::descend;
        total += DiskScanner::allocatedBytes(entry.path, entry.info);
        return DeepWalk::Next::skip;
    });
    return total;
}

} // namespace FolderWatch
