// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanSightings.hpp"

#include "Engine/Scan/DiskCalls.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Scan/ScanAccumulator.hpp"
#include "Engine/Scan/ScanFolder.hpp"

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace ScanSightings {

bool linkLookSkips(std::string_view name) {
    const auto& names = DiskScanner::skipNames();
    return DiskScanner::isVolumeTrashName(name) ||
           std::find(names.begin(), names.end(), name) != names.end();
}

bool isKernelTree(std::string_view topLevelName) {
    return topLevelName == "proc" || topLevelName == "sys" || topLevelName == "dev" ||
           topLevelName == "run";
}

std::optional<std::string> brokenTarget(int folderFd, const char* name) {
    const DiskCalls::Mark mark;
    std::string target(256, '\0');
    while (true) {
        const ssize_t n = ::readlinkat(folderFd, name, target.data(), target.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            break;
        }
        target.resize(target.size() * 2);
    }
    if (target.empty()) return std::nullopt;
    struct stat info {};
    if (::fstatat(target.front() == '/' ? AT_FDCWD : folderFd, target.c_str(), &info, 0) == 0)
        return std::nullopt;
    return target;
}

std::string pathBelow(const ScanFolder& folder, std::string_view name) {
    if (!folder.path.empty()) return ScanAccumulator::childPath(folder.path, name);
    std::vector<std::string_view> names{name};
    const ScanFolder* up = &folder;
    for (; up->path.empty(); up = up->parent)
        names.push_back(up->name);
    std::string path = up->path;
    for (auto part = names.rbegin(); part != names.rend(); ++part) {
        if (path.back() != '/') path += '/';
        path += *part;
    }
    return path;
}

bool gather(ScanFolder& folder, const Found& found) {
    std::vector<Indexed>& own = folder.sightings;
    std::vector<std::pair<std::uint64_t, ScanFolder*>> children;
    for (const ScanFolder::Mark& mark : folder.marks)
        if (mark.child && !mark.child->sightings.empty())
            children.emplace_back(mark.index, mark.child);
    if (own.empty() && children.empty()) return true;
    const auto byIndex = [](const auto& a, const auto& b) { return a.index < b.index; };
    std::sort(own.begin(), own.end(), byIndex);
    std::sort(children.begin(), children.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Indexed> merged;
    std::int64_t links = 0;
    std::int64_t large = 0;
    std::size_t gaps = 0;
    const auto keep = [&](Indexed& item) {
        std::uint8_t what = item.sighting.what;
        if (links >= found.linkLimit) what &= ~(kBrokenLink | kLinkGap);
        if (large >= found.largeLimit) what &= ~(kLargeFile | kLargeGap);
        if (what == 0) return;
        links += (what & kBrokenLink) ? 1 : 0;
        large += (what & kLargeFile) ? 1 : 0;
        gaps += (what & (kLinkGap | kLargeGap)) ? 1 : 0;
        item.sighting.what = what;
        merged.push_back(std::move(item));
    };
    // A subfolder's sightings come right after its own entry, before its next sibling's.
    auto next = own.begin();
    for (auto& [index, child] : children) {
        for (; next != own.end() && next->index < index; ++next)
            keep(*next);
        for (Indexed& item : child->sightings)
            keep(item);
        std::vector<Indexed>().swap(child->sightings);
    }
    for (; next != own.end(); ++next)
        keep(*next);
    own = std::move(merged);
    if (gaps <= kMaxGaps) return true;
    std::vector<Indexed>().swap(own);
    return false;
}

} // namespace ScanSightings
