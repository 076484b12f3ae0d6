// SPDX-License-Identifier: MIT
#include "Engine/Search/SearchWalk.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Search/NameMatcher.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace SearchWalk {

namespace {

using Type = DirReader::Type;

// Opens a folder given by its path below the root's descriptor. The kernel refuses a
// symbolic link or a mount point anywhere on the way (openat2); where openat2 is missing
// or filtered, the last component alone refuses links and the device is compared.
int openBelow(int rootFd, const std::string& relative, dev_t rootDevice) {
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
        int fd;
        do {
            fd = static_cast<int>(
                ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how));
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
        noOpenat2.store(true, std::memory_order_relaxed);
    }
    const int fd = DirReader::openAt(rootFd, relative.c_str());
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
        trashBelowRoot_ = relativeTrash(prefix);

        const std::unique_ptr<char[]> buffer(new char[DirReader::kBatchBytes]);
        std::deque<std::string> pending{std::string()};
        while (!pending.empty() && !done_) {
            if (std::chrono::steady_clock::now() >= deadline_ ||
                (limits_.abandoned && limits_.abandoned->load(std::memory_order_relaxed)))
                break;
            const std::string relative = std::move(pending.front());
            pending.pop_front();
            const int fd = relative.empty() ? rootFd : openBelow(rootFd, relative, rootInfo.st_dev);
            if (fd < 0) continue;
            const std::string folderPath = relative.empty() ? prefix : prefix + "/" + relative;
            long bytes;
            while (!done_ &&
                   (bytes = DirReader::readBatch(fd, buffer.get(), DirReader::kBatchBytes)) > 0)
                DirReader::forEachEntry(buffer.get(), bytes, [&](const DirReader::Entry& entry) {
                    if (!done_) visit(fd, relative, folderPath, entry, pending);
                });
            if (fd != rootFd) ::close(fd);
        }
        ::close(rootFd);
        return std::move(found_);
    }

private:
    // The home trash's path below the root, when it lies there.
    static std::string relativeTrash(const std::string& prefix) {
        const std::string root = PathResolve::resolvingSymlinks(prefix.empty() ? "/" : prefix);
        const std::string trash = PathResolve::resolvingSymlinks(UserDirs::homeTrash());
        const std::string base = root == "/" ? "/" : root + "/";
        return trash.size() > base.size() && trash.compare(0, base.size(), base) == 0
                   ? trash.substr(base.size())
                   : std::string();
    }

    void visit(int fd, const std::string& relative, const std::string& folderPath,
               const DirReader::Entry& entry, std::deque<std::string>& pending) {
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
            child.append(name);
            if (mayEnter(name, child)) pending.push_back(std::move(child));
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
        return child != trashBelowRoot_;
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
            if (FileKindRules::classify(name, isFolder) != *filter.kind) return false;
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
    std::vector<std::string> found_;
    bool done_ = false;
};

} // namespace

std::vector<std::string> find(const Request& request, const Limits& limits) {
    return Walk(request, limits).run();
}

} // namespace SearchWalk
