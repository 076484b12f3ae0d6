// SPDX-License-Identifier: MIT
#include "App/Screenshots/ScreenshotFolderWatch.hpp"

#include "Engine/System/PathResolve.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IN_CREATE only tells which files are still being written; a scan waits for the close.
constexpr unsigned kTargetMask =
    IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
// A parent folder is watched only to see an awaited folder appear, either made there or moved in.
constexpr unsigned kParentMask = IN_CREATE | IN_MOVED_TO;

// Joins without doubling the slash at the root: "/" and "tmp" give "/tmp", "/a" and "b" give
// "/a/b".
std::string child(const std::string& folder, const std::string& name) {
    return (folder == "/" ? "" : folder) + "/" + name;
}

// A file made by open(2) and not yet closed: a regular file with one name. Hard and
// symbolic links, folders and FIFOs get no close event, so they are never waited for.
bool isNewRegularFile(const std::string& folder, const std::string& name) {
    // AT_SYMLINK_NOFOLLOW makes a symbolic link report itself rather than its target.
    struct stat info {};
    return ::fstatat(AT_FDCWD, child(folder, name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode) && info.st_nlink == 1;
}

} // namespace

ScreenshotFolderWatch::~ScreenshotFolderWatch() {
    stop();
}

bool ScreenshotFolderWatch::start(const std::vector<std::string>& folders) {
    // A restart begins from a closed descriptor and empty tables.
    stop();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    // order_ keeps the caller's order for watchedFolders.
    order_ = folders;
    bool any = false;
    for (const std::string& folder : folders) {
        // errno is read straight after the failing inotify_add_watch. A missing folder is awaited
        // through its parent, and any other failure skips the folder.
        if (addTarget(folder))
            any = true;
        else if (errno == ENOENT && awaitTarget(folder))
            any = true;
    }
    // start succeeds when at least one folder is watched or awaited; otherwise everything is torn
    // down.
    if (!any) {
        stop();
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    return true;
}

void ScreenshotFolderWatch::stop() {
    if (notifier_) {
        // Possibly inside the notifier's own signal.
        notifier_->setEnabled(false);
        // deleteLater, because stop can run inside the notifier's own activated signal.
        notifier_.release()->deleteLater();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    order_.clear();
    watches_.clear();
    writing_.clear();
}

std::vector<std::string> ScreenshotFolderWatch::watchedFolders() const {
    // Only real targets are listed, in start's order; awaited folders are left out.
    std::vector<std::string> folders;
    for (const std::string& folder : order_)
        for (const auto& [wd, watch] : watches_)
            if (watch.isTarget && watch.path == folder) {
                folders.push_back(folder);
                break;
            }
    return folders;
}

bool ScreenshotFolderWatch::isBeingWritten(const std::string& folder,
                                           const std::string& name) const {
    const auto found = writing_.find(folder);
    return found != writing_.end() && found->second.contains(name);
}

int ScreenshotFolderWatch::addWatch(const std::string& path, unsigned mask) {
    // One folder can be both a target and the parent of another: masks add up.
    return ::inotify_add_watch(fd_, path.c_str(), mask | IN_MASK_ADD | IN_ONLYDIR);
}

bool ScreenshotFolderWatch::addTarget(const std::string& folder) {
    const int wd = addWatch(folder, kTargetMask);
    if (wd < 0) return false;
    // Watching one folder twice returns the same descriptor, so the entry is shared and keeps its
    // first path.
    Watch& watch = watches_[wd];
    if (watch.path.empty()) watch.path = folder;
    watch.isTarget = true;
    return true;
}

bool ScreenshotFolderWatch::awaitTarget(const std::string& folder) {
    const std::string parent = PathResolve::deletingLastComponent(folder);
    const int wd = addWatch(parent, kParentMask);
    if (wd < 0) return false;
    Watch& watch = watches_[wd];
    if (watch.path.empty()) watch.path = parent;
    watch.awaited.insert(PathResolve::lastComponent(folder));
    return true;
}

void ScreenshotFolderWatch::drain() {
    if (fd_ < 0) return;
    std::set<std::string> changed;
    bool overflow = false;
    // Aligned so the cast to inotify_event below is valid.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        // Reads until the nonblocking descriptor has nothing left, then reports once.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header followed by `len` name bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            handle(event->wd, event->mask, event->len ? std::string(event->name) : std::string(),
                   changed);
        }
    }
    // With no watch left, for example after a target vanished and its parent could not be watched,
    // the watcher stops and reports the loss.
    if (watches_.empty()) {
        stop();
        if (onLost) onLost();
        return;
    }
    if (overflow) {
        // The closes are lost with the rest: a file could otherwise wait for good.
        writing_.clear();
        for (const std::string& folder : watchedFolders())
            changed.insert(folder);
    }
    if (onChange)
        for (const std::string& folder : changed)
            onChange(folder);
}

void ScreenshotFolderWatch::handle(int wd, unsigned mask, const std::string& name,
                                   std::set<std::string>& changed) {
    const auto found = watches_.find(wd);
    if (found == watches_.end()) return;
    Watch& watch = found->second;
    if (mask & IN_IGNORED) { // the folder was deleted or is on an unmounted file system
        // Copied because `watch` refers to the entry erased below.
        const std::string path = watch.path;
        const bool wasTarget = watch.isTarget;
        writing_.erase(path);
        watches_.erase(found);
        if (wasTarget) awaitTarget(path); // it may come back, as GNOME's folder does
        return;
    }
    if (name.empty()) return;
    if (watch.isTarget) {
        auto& names = writing_[watch.path];
        // A name waits for its close only if it is a fresh regular file.
        if ((mask & IN_CREATE) && !(mask & IN_ISDIR) && isNewRegularFile(watch.path, name))
            names.insert(name);
        // A close, a move or a delete ends any wait for that name.
        if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) names.erase(name);
        // Only finished writes and arrivals mark the folder changed; removals do not.
        if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) changed.insert(watch.path);
    }
    if ((mask & IN_ISDIR) && (mask & (IN_CREATE | IN_MOVED_TO)) && watch.awaited.contains(name)) {
        const std::string folder = child(watch.path, name);
        watch.awaited.erase(name);
        // An awaited folder that appears becomes a target at once. It is reported changed, since
        // it may already hold files.
        if (addTarget(folder)) changed.insert(folder);
    }
}
