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

// Only the scanner's own skip names are checked, not a scan's extra names, so the link look skips
// the same entries whatever options a scan had.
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
    // The buffer starts at 256 bytes and doubles whenever readlinkat fills it, since a full buffer
    // may hold a truncated target; a 300-byte target reads once at 256, then fits at 512.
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
    // An absolute target is looked up from the working directory and a relative one from the
    // link's folder. With no flags, fstatat follows links, so a chain that ends at nothing counts
    // as broken.
    if (::fstatat(target.front() == '/' ? AT_FDCWD : folderFd, target.c_str(), &info, 0) == 0)
        return std::nullopt;
    return target;
}

// Climbs the parents until one has a path, gathering names, then appends them in reverse. For
// example, an ancestor "/r" above path-less folders "a" and "b" with the name "c" gives
// "/r/a/b/c"; the slash test avoids "//" below "/".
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

namespace {

const auto byIndex = [](const Indexed& a, const Indexed& b) { return a.index < b.index; };

// Takes sightings in walk order and keeps those within the limits: past a kind's limit,
// nothing of that kind (gaps included, as no look needs them then), and no gap past one
// more than kMaxGaps, which is enough to tell a list that holds too many.
class Cut {
public:
    explicit Cut(const Found& found)
        : found_(found) {}

    // Once a kind's count reaches its limit, its bits are cleared, so an item of both kinds keeps
    // only the kind still open; with linkLimit 2, a third broken link is dropped. A limit of 0 or
    // less drops that kind from the start. Gaps are kept while at most kMaxGaps have been kept, so
    // the last kept gap makes tooManyGaps true.
    void keep(Indexed& item, std::vector<Indexed>& out) {
        std::uint8_t what = item.sighting.what;
        if (links_ >= found_.linkLimit) what &= ~(kBrokenLink | kLinkGap);
        if (large_ >= found_.largeLimit) what &= ~(kLargeFile | kLargeGap);
        const bool isGap = (what & (kLinkGap | kLargeGap)) != 0;
        if (what == 0 || (isGap && gaps_ > kMaxGaps)) return;
        links_ += (what & kBrokenLink) ? 1 : 0;
        large_ += (what & kLargeFile) ? 1 : 0;
        gaps_ += isGap ? 1 : 0;
        item.sighting.what = what;
        out.push_back(std::move(item));
    }
    bool tooManyGaps() const { return gaps_ > kMaxGaps; }

private:
    const Found& found_;
    std::int64_t links_ = 0;
    std::int64_t large_ = 0;
    std::size_t gaps_ = 0;
};

} // namespace

void trim(std::vector<Indexed>& own, const Found& found) {
    // This is the most that Cut can keep, with negative limits counted as zero. Trimming waits
    // until the list exceeds twice this size, so sorting is repeated only after the list has grown
    // by at least that much again.
    const std::size_t room = static_cast<std::size_t>(std::max<std::int64_t>(0, found.linkLimit)) +
                             static_cast<std::size_t>(std::max<std::int64_t>(0, found.largeLimit)) +
                             kMaxGaps + 1;
    if (own.size() <= 2 * room) return;
    // Batches merge in any order, and Cut must see walk order so that the earliest sightings are
    // the ones kept within the limits.
    std::sort(own.begin(), own.end(), byIndex);
    std::vector<Indexed> kept;
    Cut cut(found);
    for (Indexed& item : own)
        cut.keep(item, kept);
    own = std::move(kept);
}

bool gather(ScanFolder& folder, const Found& found) {
    std::vector<Indexed>& own = folder.sightings;
    std::vector<std::pair<std::uint64_t, ScanFolder*>> children;
    for (const ScanFolder::Mark& mark : folder.marks)
        if (mark.child && !mark.child->sightings.empty())
            children.emplace_back(mark.index, mark.child);
    if (own.empty() && children.empty()) return true;
    std::sort(own.begin(), own.end(), byIndex);
    std::sort(children.begin(), children.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Indexed> merged;
    Cut cut(found);
    // A subfolder's sightings come right after its own entry, before its next sibling's.
    auto next = own.begin();
    // Own sightings with a smaller listing index than the subfolder's go first, then the
    // subfolder's gathered list.
    for (auto& [index, child] : children) {
        for (; next != own.end() && next->index < index; ++next)
            cut.keep(*next, merged);
        for (Indexed& item : child->sightings)
            cut.keep(item, merged);
        // Swapping with an empty vector releases the subfolder's storage, which clear would keep.
        std::vector<Indexed>().swap(child->sightings);
    }
    for (; next != own.end(); ++next)
        cut.keep(*next, merged);
    own = std::move(merged);
    // On too many gaps, the folder's list is emptied and false tells the caller that this scan
    // gives no list.
    if (!cut.tooManyGaps()) return true;
    std::vector<Indexed>().swap(own);
    return false;
}

} // namespace ScanSightings
