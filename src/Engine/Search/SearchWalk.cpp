// SPDX-License-Identifier: MIT
#include "Engine/Search/SearchWalk.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Search/NameMatcher.hpp"
#include "Engine/Search/SearchKind.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <linux/openat2.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace SearchWalk {

namespace {

using Type = DirReader::Type;

// Opens a folder given by its path below a folder's descriptor. The kernel refuses a
// symbolic link or a mount point anywhere on the way (openat2); where openat2 is missing
// or filtered, the last component alone refuses links and the device is compared.
int openBelow(int baseFd, const char* relative, dev_t rootDevice) {
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
        int fd;
        do {
            fd = static_cast<int>(::syscall(SYS_openat2, baseFd, relative, &how, sizeof how));
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
        noOpenat2.store(true, std::memory_order_relaxed);
    }
    const int fd = DirReader::openAt(baseFd, relative);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_dev != rootDevice) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Type typeOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return Type::Directory;
    if (S_ISREG(mode)) return Type::Regular;
    if (S_ISLNK(mode)) return Type::Symlink;
    return Type::Other;
}

// A listed folder kept open while the folders found in it wait their turn, so that each
// opens with a lookup of its own name rather than of its whole path from the root. At
// most kMaxOpenFolders are kept (a depth-first chain that deep); the folders found in
// others open by their path.
constexpr int kMaxOpenFolders = 128;

struct OpenFolder {
    OpenFolder(int fd, int& openCount)
        : fd(fd)
        , openCount(openCount) {
        ++openCount;
    }
    ~OpenFolder() {
        ::close(fd);
        --openCount;
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    const int fd;
    int& openCount;
};

struct Pending {
    std::shared_ptr<OpenFolder> parent; // null: opened by its path from the root
    std::string relative;               // the folder's path below the root
    std::size_t nameAt = 0;             // where its own name starts in `relative`
    int depth = 1;                      // 1: a folder of the root
};

// Folders down to this depth are walked breadth first; the subtree of each folder at
// this depth is then walked depth first, which keeps the kernel's caches warm.
constexpr int kBreadthLevels = 3;

class Walk {
public:
    Walk(const Request& request, const Limits& limits)
        : request_(request)
        , limits_(limits)
        , matcher_(request.name)
        , deadline_(std::chrono::steady_clock::now() + limits.budget) {
        if (request.filter.days)
            cutoff_ =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count() +
                static_cast<double>(*request.filter.days) * -86400.0;
        const auto kind = request.filter.kind;
        listsFolders_ = !request.name.empty() || kind == FileKind::folder || kind == FileKind::app;
    }

    std::vector<std::string> run() {
        std::string prefix = PathResolve::absolute(request_.scope);
        while (!prefix.empty() && prefix.back() == '/')
            prefix.pop_back();
        const int rootFd =
            ::open(prefix.empty() ? "/" : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd < 0) return {};
        struct stat rootInfo {};
        if (::fstat(rootFd, &rootInfo) != 0 || limits_.maxPaths == 0) {
            ::close(rootFd);
            return {};
        }
        trashBelowRoot_ = relativeBelow(prefix, UserDirs::homeTrash());
        if (request_.filter.kind == FileKind::app)
            appsBelowRoot_ = relativeBelow(prefix, UserDirs::dataHome() + "/applications");

        const auto root = std::make_shared<OpenFolder>(rootFd, openCount_);
        buffer_.reset(new char[DirReader::kBatchBytes]);
        std::deque<Pending> pending;
        if (!stopped()) list(root->fd, root, std::string(), 0, prefix, pending);
        // The user's applications folder is looked in for the application kind, hidden
        // as its path is, after the folders of the first level.
        if (!appsBelowRoot_.empty() && appsBelowRoot_ != trashBelowRoot_) {
            const std::size_t slash = appsBelowRoot_.rfind('/');
            const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
            const auto depth =
                static_cast<int>(std::count(appsBelowRoot_.begin(), appsBelowRoot_.end(), '/')) + 1;
            pending.push_back(Pending{nullptr, appsBelowRoot_, nameAt, depth});
        }
        while (!pending.empty() && !done_ && !stopped()) {
            Pending next = std::move(pending.front());
            pending.pop_front();
            const int fd = next.parent
                               ? openBelow(next.parent->fd, next.relative.c_str() + next.nameAt,
                                           rootInfo.st_dev)
                               : openBelow(root->fd, next.relative.c_str(), rootInfo.st_dev);
            next.parent.reset();
            if (fd < 0) continue;
            // Kept only where its folders come next: breadth-first folders open by their
            // short paths, so the breadth of a level never holds descriptors.
            std::shared_ptr<OpenFolder> folder;
            if (next.depth >= kBreadthLevels && openCount_ < kMaxOpenFolders)
                folder = std::make_shared<OpenFolder>(fd, openCount_);
            list(fd, folder, next.relative, next.depth, prefix + "/" + next.relative, pending);
            if (!folder) ::close(fd);
        }
        return std::move(found_);
    }

private:
    // Out of time, or no longer wanted; asked once per folder.
    bool stopped() const {
        return std::chrono::steady_clock::now() >= deadline_ ||
               (limits_.abandoned && limits_.abandoned->load(std::memory_order_relaxed));
    }

    // The path of `folder` below the root, when it lies there; else empty.
    static std::string relativeBelow(const std::string& prefix, const std::string& folder) {
        const std::string root = PathResolve::resolvingSymlinks(prefix.empty() ? "/" : prefix);
        const std::string resolved = PathResolve::resolvingSymlinks(folder);
        const std::string base = root == "/" ? "/" : root + "/";
        return resolved.size() > base.size() && resolved.compare(0, base.size(), base) == 0
                   ? resolved.substr(base.size())
                   : std::string();
    }

    // Lists the folder open as `fd` at `depth`, then queues the folders to enter, with
    // `folder` (the same descriptor kept open, or null) as their parent: behind the others
    // while breadth first, else ahead of them, in listing order.
    void list(int fd, const std::shared_ptr<OpenFolder>& folder, const std::string& relative,
              int depth, const std::string& folderPath, std::deque<Pending>& pending) {
        children_.clear();
        long bytes;
        while (!done_ &&
               (bytes = DirReader::readBatch(fd, buffer_.get(), DirReader::kBatchBytes)) > 0)
            DirReader::forEachEntry(buffer_.get(), bytes, [&](const DirReader::Entry& entry) {
                if (!done_) visit(fd, folder, relative, depth + 1, folderPath, entry);
            });
        if (depth < kBreadthLevels)
            std::move(children_.begin(), children_.end(), std::back_inserter(pending));
        else
            std::move(children_.rbegin(), children_.rend(), std::front_inserter(pending));
    }

    void visit(int fd, const std::shared_ptr<OpenFolder>& folder, const std::string& relative,
               int childDepth, const std::string& folderPath, const DirReader::Entry& entry) {
        const std::string_view name = entry.name;
        if (name.front() == '.') return;
        const NameMatcher::Verdict verdict = matcher_.test(name);
        if (verdict == NameMatcher::Verdict::unusable) return;
        Type type = entry.type;
        if (type == Type::Unknown) {
            struct stat info {};
            if (::fstatat(fd, entry.name.data(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
            type = typeOfMode(info.st_mode);
        }
        if (type == Type::Directory) {
            std::string child = relative;
            if (!child.empty()) child += '/';
            const std::size_t nameAt = child.size();
            child.append(name);
            if (mayEnter(name, child))
                children_.push_back(Pending{folder, std::move(child), nameAt, childDepth});
        }
        const bool candidate =
            request_.name.empty()
                ? type == Type::Regular || (type == Type::Directory && listsFolders_)
                : verdict == NameMatcher::Verdict::match && type != Type::Other;
        if (!candidate || !passes(fd, entry.name.data(), name, type)) return;
        std::string path = folderPath;
        path += '/';
        path.append(name);
        found_.push_back(std::move(path));
        if (found_.size() >= limits_.maxPaths) done_ = true;
    }

    bool mayEnter(std::string_view name, const std::string& child) const {
        if (DiskScanner::isVolumeTrashName(name)) return false;
        if (DiskScanner::skipNames().count(std::string(name))) return false;
        return child != trashBelowRoot_ && child != appsBelowRoot_;
    }

    // The filter, read as the engine reads it: the kind of the name with the folder answer
    // that follows a link; the allocated bytes and the modification time of the entry itself.
    bool passes(int fd, const char* entryName, std::string_view name, Type type) const {
        const SearchFilter& filter = request_.filter;
        if (filter.kind) {
            bool isFolder = type == Type::Directory;
            if (type == Type::Symlink) {
                struct stat target {};
                isFolder = ::fstatat(fd, entryName, &target, 0) == 0 && S_ISDIR(target.st_mode);
            }
            if (SearchKind::of(name, isFolder) != *filter.kind) return false;
        }
        if (!filter.minBytes && !filter.days) return true;
        struct stat info {};
        const bool known = ::fstatat(fd, entryName, &info, AT_SYMLINK_NOFOLLOW) == 0;
        const std::int64_t size = known ? allocatedBytesOf(info) : 0;
        if (filter.minBytes && size < *filter.minBytes) return false;
        if (filter.days && known && mtimeOf(info) < cutoff_) return false;
        return true;
    }

    const Request& request_;
    const Limits& limits_;
    const NameMatcher matcher_;
    const std::chrono::steady_clock::time_point deadline_;
    double cutoff_ = 0;
    bool listsFolders_ = false;
    std::string trashBelowRoot_;
    std::string appsBelowRoot_; // looked in apart, for the application kind
    std::unique_ptr<char[]> buffer_;
    std::vector<Pending> children_; // of the folder being listed
    int openCount_ = 0;
    std::vector<std::string> found_;
    bool done_ = false;
};

} // namespace

std::vector<std::string> find(const Request& request, const Limits& limits) {
    return Walk(request, limits).run();
}

} // namespace SearchWalk
