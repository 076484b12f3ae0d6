// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanEntries.hpp"

#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Scan/ScanAccumulator.hpp"
#include "Engine/Scan/ScanFileSystem.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <algorithm>
#include <sys/stat.h>

namespace {

DirReader::Type typeOf(bool hasValues, const ScanFileSystem::EntryStat& info) {
    // Without stat values the type stays Unknown, which the sighting code treats as a possible
    // folder.
    if (!hasValues) return DirReader::Type::Unknown;
    if (S_ISDIR(info.mode)) return DirReader::Type::Directory;
    return S_ISREG(info.mode) ? DirReader::Type::Regular : DirReader::Type::Other;
}

} // namespace

// Resets every part, so one result object can be reused for the next batch.
void ScanBatchResult::clear() {
    size = 0;
    mtime = 0;
    nodes.clear();
    marks.clear();
    subfolders.clear();
    tops.clear();
    sightings.clear();
}

void ScanEntries::setUpRoot(ScanFolder& root, const std::string& rootPath) const {
    root.path = rootPath;
    root.hasNode = true;
    root.nodesBelow = true;
    // The root keeps small files when its own name is a personal folder name.
    root.holdsPersonal = FileKindRules::isImportant(root.name);
    root.nodes = ScanAccumulator::ScanChildren(root.holdsPersonal);
    // The exclusion test needs extra prefixes, and a root the rules say may contain an excluded
    // folder.
    root.mayExclude = rules_.hasPrefixes() && rules_.mayExcludeIn(rootPath);
    root.trashStep = rules_.rootTrashStep();
}

std::uint64_t ScanEntries::read(ScanFolder& folder, const char* data, long bytes,
                                std::uint64_t base, ScanBatchResult& out,
                                const std::atomic<bool>& cancelled) const {
    // The index advances for every entry, including those skipped after cancellation. Indexes thus
    // stay listing positions, and the return value is the batch's entry count.
    std::uint64_t index = base;
    DirReader::forEachEntry(data, bytes, [&](const DirReader::Entry& entry) {
        // Once cancelled, the remaining entries are counted but not stat-ed or recorded.
        if (!cancelled.load(std::memory_order_relaxed)) {
            if (folder.isPackageWalk)
                packageEntry(folder, entry, out);
            else
                walkEntry(folder, entry, index, out);
        }
        ++index;
    });
    return index - base;
}

bool ScanEntries::isSkipped(const ScanFolder& folder, std::string_view name,
                            std::string& path) const {
    // Cheap name tests come first. The full path is built into the caller's reusable buffer only
    // when the folder may hold excluded paths.
    if (rules_.skipsName(name)) return true;
    if (rules_.trashStep(folder.trashStep, name) == ScanRules::kIsTrash) return true;
    if (!folder.mayExclude) return false;
    path.assign(folder.path);
    if (folder.path != "/") path += '/';
    path += name;
    return rules_.isExcluded(path);
}

// One entry of a walked folder: its skips, classification, size, time and node.
void ScanEntries::walkEntry(ScanFolder& folder, const DirReader::Entry& entry, std::uint64_t index,
                            ScanBatchResult& out) const {
    // Top-level entries report through tops, while deeper passed-over entries leave a mark with no
    // child. Either way the parent keeps its listing-order slot.
    const bool isTop = folder.depth == 0;
    const auto passOver = [&](ScanTopKind kind) {
        if (isTop)
            out.tops.emplace_back(index, kind);
        else
            out.marks.push_back(ScanFolder::Mark{index, nullptr});
    };
    // Below the top level a symbolic link and a skipped entry are alike, so the name tests
    // go first and save the stat of a skipped entry.
    if (entry.type == DirReader::Type::Symlink) {
        sightLink(folder, entry.name, index, out);
        return passOver(ScanTopKind::Symlink);
    }
    if (!isTop && isSkipped(folder, entry.name, out.path)) {
        // Below the top level the listing's type is used as is, since no stat has been made.
        sightSkipped(folder, entry.name, entry.type, index, out);
        return passOver(ScanTopKind::Skipped);
    }
    // Valid as a C string because the listing stores each name NUL-terminated.
    const char* name = entry.name.data(); // NUL-terminated in the listing
    ScanFileSystem::EntryStat info;
    const bool hasValues = ScanFileSystem::statEntry(folder.fd, name, info);
    // The listing type may be Unknown, so stat can still reveal a link, which is never followed.
    if (hasValues && S_ISLNK(info.mode)) {
        sightLink(folder, entry.name, index, out);
        return passOver(ScanTopKind::Symlink);
    }
    // At the top level the stat comes first, so a top-level link is reported as Symlink even when
    // its name would be skipped.
    if (isTop && isSkipped(folder, entry.name, out.path)) {
        sightSkipped(folder, entry.name, typeOf(hasValues, info), index, out);
        return passOver(ScanTopKind::Skipped);
    }
    if (isTop && rules_.isRootOnly(entry.name)) {
        sightSkipped(folder, entry.name, typeOf(hasValues, info), index, out);
        return passOver(ScanTopKind::RootOnly);
    }

    // An entry whose stat failed is never treated as a folder, and falls through to the file path
    // below.
    const bool isFolder = hasValues && S_ISDIR(info.mode);
    const bool isPackage = ScanRules::isPackageName(entry.name);
    const double time = hasValues ? info.mtime : 0;
    // The batch's time is the latest modification among entries with values.
    if (hasValues) out.mtime = std::max(out.mtime, time);
    if (isFolder) {
        // A package folder is collapsed into one node unless packages are expanded.
        const bool collapsed = isPackage && !expandPackages_;
        ScanFolder* child = makeChild(folder, entry.name, collapsed, index);
        child->device = info.device;
        child->inode = info.inode;
        // A mount root whose device and inode match this folder or an ancestor would lead the walk
        // in a loop.
        child->isCycle = info.isMountRoot && folder.isOrIsBelow(info.device, info.inode);
        // Foreign is inherited: once any folder sits on another device than its parent, everything
        // below it is foreign.
        child->isForeign = folder.isForeign || info.device != folder.device;
        if (collapsed) {
            // A collapsed package takes the folder's own allocated bytes here. Its contents add
            // theirs through its package walk.
            child->ownBytes = info.allocated;
            child->ownTime = time;
            if (isTop) child->topSlot = index;
            // Its contents are summed, never looked at one by one: the large-file look
            // walks it itself.
            sightSkipped(folder, entry.name, DirReader::Type::Directory, index, out);
        } else {
            // The time is clamped at 0, so a stat-less or negative time never lowers the folder's
            // latest time.
            child->mtime = std::max(0.0, time);
            // The mark carries the child, so the parent can later place the child's node at this
            // listing position.
            out.marks.push_back(ScanFolder::Mark{index, child});
        }
        out.subfolders.push_back(child);
        return;
    }
    // A file, a package that is no folder, or an entry without values (vanished): its
    // allocated bytes, read again when the values could not be.
    std::int64_t own = info.allocated;
    if (!hasValues) {
        ScanFileSystem::EntryStat again;
        // A second stat covers a transient failure. An entry that is really gone adds 0 bytes.
        own = ScanFileSystem::statEntry(folder.fd, name, again) ? again.allocated : 0;
    }
    out.size += own;
    if (hasValues) sightFile(folder, entry.name, info, index, out);
    // Example: a 100000-byte file in a folder that is not personal adds its bytes to the size but
    // gets no node, since it is below 262144.
    if (folder.nodesBelow &&
        (isPackage || own >= DiskScanner::kSmallFileBytes || folder.holdsPersonal))
        out.nodes.push_back(ScanAccumulator::fileNode(
            entry.name, ScanAccumulator::childPath(folder.path, entry.name), own, isPackage, time));
    // A top-level file is complete at once, so it is reported as Added without waiting for any
    // subtree.
    if (isTop) out.tops.emplace_back(index, ScanTopKind::Added);
}

// The package walk: every entry that is neither a link nor a folder adds its bytes.
void ScanEntries::packageEntry(ScanFolder& folder, const DirReader::Entry& entry,
                               ScanBatchResult& out) const {
    // Inside a package only real files count: links are passed over by type, or by stat when the
    // listing type was unknown.
    if (entry.type == DirReader::Type::Symlink) return;
    ScanFileSystem::EntryStat info;
    if (!ScanFileSystem::statEntry(folder.fd, entry.name.data(), info) || S_ISLNK(info.mode))
        return;
    if (!S_ISDIR(info.mode)) {
        out.size += info.allocated;
        return;
    }
    // Nested folders in a package are package walks too, and get index 0 since they have no
    // listing slot.
    ScanFolder* child = makeChild(folder, entry.name, true, 0);
    child->device = info.device;
    child->inode = info.inode;
    child->isCycle = info.isMountRoot && folder.isOrIsBelow(info.device, info.inode);
    out.subfolders.push_back(child);
}

void ScanEntries::sightLink(const ScanFolder& folder, std::string_view name, std::uint64_t index,
                            ScanBatchResult& out) const {
    // Only when sightings are gathered with a positive link limit. Only links whose target is
    // broken are recorded.
    if (!sightings_ || sightings_->linkLimit <= 0 || ScanSightings::linkLookSkips(name)) return;
    auto target = ScanSightings::brokenTarget(folder.fd, name.data());
    if (!target) return;
    out.sightings.push_back(
        {index,
         {ScanSightings::kBrokenLink, ScanSightings::pathBelow(folder, name), std::move(*target)}});
}

// An entry passed over by this scan alone: a gap for each look that would still see it.
// What the looks pass over too (skip names, trash folders) leaves none.
void ScanEntries::sightSkipped(const ScanFolder& folder, std::string_view name,
                               DirReader::Type type, std::uint64_t index,
                               ScanBatchResult& out) const {
    // Names the looks skip anyway, and trash folders, need no gap, since the looks would not see
    // them either.
    if (!sightings_ || ScanSightings::linkLookSkips(name) ||
        rules_.trashStep(folder.trashStep, name) == ScanRules::kIsTrash)
        return;
    // An entry of unknown type may still be a folder, so it counts as one here.
    const bool mayBeFolder = type == DirReader::Type::Directory || type == DirReader::Type::Unknown;
    std::uint8_t what = 0;
    // A link gap is left for anything that may be a folder, except packages and, under a root of
    // "/", the top-level kernel trees.
    if (sightings_->linkLimit > 0 && mayBeFolder && !ScanRules::isPackageName(name) &&
        !(folder.depth == 0 && rules_.rootIsSlash() && ScanSightings::isKernelTree(name)))
        what |= ScanSightings::kLinkGap;
    // Large-file gaps are left only on the scanned device, since entries with the foreign flag
    // never get large-file sightings.
    if (sightings_->largeLimit > 0 && !folder.isForeign &&
        (mayBeFolder || type == DirReader::Type::Regular))
        what |= ScanSightings::kLargeGap;
    if (what != 0)
        out.sightings.push_back({index, {what, ScanSightings::pathBelow(folder, name), {}}});
}

void ScanEntries::sightFile(const ScanFolder& folder, std::string_view name,
                            const ScanFileSystem::EntryStat& info, std::uint64_t index,
                            ScanBatchResult& out) const {
    // A large file must be a regular file on the scanned device. It is measured by its stat size
    // against the limit, not by its allocated bytes.
    if (!sightings_ || sightings_->largeLimit <= 0 || folder.isForeign || !S_ISREG(info.mode) ||
        info.size < sightings_->largeBytes)
        return;
    out.sightings.push_back(
        {index, {ScanSightings::kLargeFile, ScanSightings::pathBelow(folder, name), {}}});
}

ScanFolder* ScanEntries::makeChild(ScanFolder& parent, std::string_view name, bool packageWalk,
                                   std::uint64_t index) const {
    // Allocated with new. The parent's pending count, raised below, stays up until this child is
    // accounted for.
    auto* child = new ScanFolder;
    child->parent = &parent;
    child->name = std::string(name);
    child->index = index;
    child->depth = parent.depth + 1;
    // Children of the root get their index plus one, clamped to UINT32_MAX; index 4 gives priority
    // 5. Deeper folders inherit their top-level ancestor's priority.
    child->priority =
        parent.depth == 0
            ? static_cast<std::uint32_t>(std::min<std::uint64_t>(index + 1, UINT32_MAX))
            : parent.priority;
    child->isPackageWalk = packageWalk;
    // A folder gets a node only when its parent's level still produces nodes.
    child->hasNode = parent.nodesBelow;
    // The path is built only when a node or an exclusion test will need it.
    if (child->hasNode || (!packageWalk && rules_.hasPrefixes()))
        child->path = ScanAccumulator::childPath(parent.path, name);
    if (!packageWalk) {
        // Nothing below an application bundle met inside the walk gets a node, nor anything
        // below the depth limit.
        child->nodesBelow = parent.nodesBelow && child->depth < DiskScanner::kMaxDepth &&
                            !ScanRules::isAppName(name);
        child->holdsPersonal = FileKindRules::isImportant(name);
        // Small files are kept when this folder or its parent has a personal folder name.
        child->nodes = ScanAccumulator::ScanChildren(child->holdsPersonal || parent.holdsPersonal);
        child->trashStep = rules_.trashStep(parent.trashStep, name);
        child->mayExclude = rules_.hasPrefixes() && rules_.mayExcludeIn(child->path);
    }
    // The count is raised before the child is handed out, so the parent cannot be finished while
    // this child is still pending.
    parent.pending.fetch_add(1, std::memory_order_relaxed);
    return child;
}
