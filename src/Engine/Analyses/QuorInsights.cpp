// SPDX-License-Identifier: MIT
#include "Engine/Analyses/QuorInsights.hpp"

#include "Engine/Scan/DeepWalk.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace QuorInsights {

namespace {

// The home trash, told apart from other folders of its name by identity.
struct HomeTrash {
    // Last path component of the trash. It is compared first, so only folders of that name cost an
    // fstatat.
    std::string name;
    // Device and inode from stat of the trash path; together they pick out that one folder even
    // when another folder shares its name.
    dev_t device;
    ino_t inode;
};

// Gives nothing when stat fails, and then no folder is treated as the trash. stat follows links,
// so a linked trash is known by the folder it points to. With no slash in the path, rfind gives
// npos and npos + 1 is 0, so the name is the whole path.
std::optional<HomeTrash> homeTrash() {
    const std::string path = UserDirs::homeTrash();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return HomeTrash{path.substr(path.rfind('/') + 1), info.st_dev, info.st_ino};
}

// The canonical absolute path with links and dot components resolved, or nothing when realpath
// fails, as for a missing root.
std::optional<std::string> resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// One look for broken links: the walks below the root or below the folders a scan passed
// over, sharing one list, one budget and one cancellation.
class LinkLook {
public:
    // Paths found below `walkedRoot` (resolved) are told below `shownRoot` (as given).
    LinkLook(const std::string& walkedRoot, const std::string& shownRoot, std::int64_t limit,
             const std::function<bool()>& isCancelled)
        : walkedBase_(walkedRoot == "/" ? "" : walkedRoot)
        , shownBase_(shownRoot)
        , limit_(limit)
        , isCancelled_(isCancelled)
        , deadline_(std::chrono::steady_clock::now() + kLinkWalkBudget)
        , trash_(homeTrash()) {
        // Trailing slashes are dropped so that joining with a path that starts with "/" doubles no
        // slash; "/" itself becomes "" for the same reason.
        while (shownBase_.size() > 1 && shownBase_.back() == '/')
            shownBase_.pop_back();
        if (shownBase_ == "/") shownBase_.clear();
    }

    // Asked before each entry and after each link test: the walk ends once `limit` links are
    // found, the caller cancels, or the budget set at construction runs out.
    bool done() const {
        return static_cast<std::int64_t>(found_.size()) >= limit_ ||
               (isCancelled_ && isCancelled_()) || std::chrono::steady_clock::now() >= deadline_;
    }

    // Everything below `folder` (resolved, at or below the walked root).
    void walkBelow(const std::string& folder, bool isSystemRoot) {
        // visit decides for each entry whether the walk stops, skips it or descends into it.
        DeepWalk::walk(
            folder, [&](const DeepWalk::Entry& entry) { return visit(entry, isSystemRoot); },
            DeepWalk::Look::listing);
    }

    // An entry a scan passed over, looked at as the walk would when it met it.
    void lookAt(const std::string& path) {
        // Splits the path into parent folder and name; a slash at index 0 means the parent is "/",
        // so "/tmp" gives folder "/" and name "tmp".
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        const std::string name = path.substr(slash + 1);
        auto reader = DirReader::open(folder);
        const auto info = reader ? reader->statEntry(name.c_str()) : std::nullopt;
        // An entry that cannot be statted, or whose parent cannot be opened, is passed over.
        if (!info) return;
        // A link is tested and a folder is walked whole. isSystemRoot is false here, so the
        // kernel-tree skip at depth 1 does not apply below it.
        if (S_ISLNK(info->st_mode))
            testLink(reader->fd(), name.c_str(), path);
        else if (S_ISDIR(info->st_mode) && !isTrash(reader->fd(), name))
            walkBelow(path, false);
    }

    // Every entry gets the kind "symlink", and its path is rewritten from the walked root to the
    // shown one.
    void add(std::string_view name, const std::string& path, std::string target) {
        found_.push_back({std::string(name), shown(path), std::move(target), "symlink"});
    }

    // Moves the list out, so call it once, after the walks.
    std::vector<DeadLink> take() { return std::move(found_); }

private:
    DeepWalk::Next visit(const DeepWalk::Entry& entry, bool isSystemRoot) {
        // done is asked for every entry, so cancellation and the deadline are noticed between
        // entries, not only between folders.
        if (done()) return DeepWalk::Next::stop;
        if (ScanSightings::linkLookSkips(entry.name)) return DeepWalk::Next::skip;
        const char* name = entry.name.data();
        DirReader::Type type = entry.type;
        // When the listing gives no type, fstatat without following links tells a link from its
        // target. An entry gone meanwhile is skipped.
        if (type == DirReader::Type::Unknown) {
            struct stat info {};
            if (::fstatat(entry.folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return DeepWalk::Next::skip;
            type = S_ISLNK(info.st_mode)   ? DirReader::Type::Symlink
                   : S_ISDIR(info.st_mode) ? DirReader::Type::Directory
                                           : DirReader::Type::Other;
        }
        // Links are tested but never entered; a hit that fills the limit stops the walk at once.
        if (type == DirReader::Type::Symlink) {
            testLink(entry.folderFd, name, entry.path);
            return done() ? DeepWalk::Next::stop : DeepWalk::Next::skip;
        }
        // Plain files and packages are not entered.
        if (type != DirReader::Type::Directory || DiskScanner::isPackageName(entry.name))
            return DeepWalk::Next::skip;
        if (isSystemRoot && entry.depth == 1 && ScanSightings::isKernelTree(entry.name))
            return DeepWalk::Next::skip;
        // Only the folder with the recorded device and inode is skipped; a folder of the same name
        // elsewhere is walked.
        if (isTrash(entry.folderFd, entry.name)) return DeepWalk::Next::skip;
        return DeepWalk::Next::descend;
    }

    void testLink(int folderFd, const char* name, const std::string& path) {
        if (auto target = ScanSightings::brokenTarget(folderFd, name))
            add(PathResolve::lastComponent(path), path, std::move(*target));
    }

    bool isTrash(int folderFd, std::string_view name) const {
        if (!trash_ || name != trash_->name) return false;
        struct stat info {};
        return ::fstatat(folderFd, trash_->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               info.st_dev == trash_->device && info.st_ino == trash_->inode;
    }

    // Swaps the walked prefix for the shown one: walked "/mnt/data" and shown "/data" turn
    // "/mnt/data/a/l" into "/data/a/l". min keeps substr in range for a path shorter than the
    // prefix.
    std::string shown(const std::string& path) const {
        return shownBase_ + path.substr(std::min(walkedBase_.size(), path.size()));
    }

    std::string walkedBase_; // "" for "/", so that every path below starts with "/"
    std::string shownBase_;
    std::int64_t limit_;
    // A reference: the function passed in must outlive this object, as the parameter of each
    // deadLinks does.
    const std::function<bool()>& isCancelled_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<HomeTrash> trash_;
    std::vector<DeadLink> found_;
};

} // namespace

std::vector<DeadLink> deadLinks(const std::string& root, std::int64_t limit,
                                const std::function<bool()>& isCancelled) {
    // No realpath and no walk when nothing may be returned.
    if (limit <= 0) return {};
    const auto walked = resolved(root);
    if (!walked) return {};
    // The walk runs on the resolved path, while results show the root as the caller gave it.
    LinkLook look(*walked, root, limit, isCancelled);
    // Only a walk whose resolved root is "/" skips the kernel trees at depth 1.
    look.walkBelow(*walked, *walked == "/");
    return look.take();
}

std::vector<DeadLink> deadLinks(const ScanSightings::Found& found, const std::string& root,
                                std::int64_t limit, const std::function<bool()>& isCancelled) {
    if (limit <= 0) return {};
    // The scan's list is used only when the scan finished, collected at least as many links as
    // asked for, and was of the same folder once resolved. A root that fails to resolve gives
    // nullopt, which differs from rootPath, so the fallback runs and returns empty.
    if (!found.complete || found.linkLimit < limit || resolved(root) != found.rootPath)
        return deadLinks(root, limit, isCancelled);
    LinkLook look(found.rootPath, root, limit, isCancelled);
    // Sightings are taken in stored order and share one limit, deadline and cancellation with the
    // walks below the gaps.
    for (const ScanSightings::Sighting& sighting : found.sightings) {
        if (look.done()) break;
        // A broken link the scan already tested is added without touching the disk; a gap the scan
        // passed over is looked at afresh.
        if (sighting.what & ScanSightings::kBrokenLink)
            look.add(PathResolve::lastComponent(sighting.path), sighting.path, sighting.target);
        else if (sighting.what & ScanSightings::kLinkGap)
            look.lookAt(sighting.path);
    }
    return look.take();
}

// Neither parameter is read.
std::vector<CloudItem> offloaded(const std::string&, std::int64_t) {
    return {};
}

} // namespace QuorInsights
