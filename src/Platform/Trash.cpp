// SPDX-License-Identifier: MIT
#include "Platform/Trash.hpp"

#include "Engine/Store/AtomicFile.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Platform/FileMoves.hpp"
#include "Platform/Launcher.hpp"
#include "Platform/TrashContents.hpp"
#include "Platform/TrashFolders.hpp"
#include "Platform/TrashInfo.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trash {

namespace {

// Room for ".trashinfo" and a ".<n>" that tells clashing names apart, within NAME_MAX.
constexpr std::size_t kMaxBaseBytes = 255 - 10 - 8;
constexpr int kMaxAttempts = 100000;

class Fd {
public:
    explicit Fd(int fd)
        : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path a record names for the item `name` of `folder`: the folder's real absolute
// path, links and "." and ".." resolved as the system resolves them, then the name. A
// folder that no longer exists is resolved as far as it does.
std::string recordedPath(const std::string& folder, const std::string& name) {
    const std::string real = PathResolve::resolvingSymlinks(folder);
    return real == "/" ? "/" + name : real + "/" + name;
}

// A long name is cut, at a character boundary when it is UTF-8, so that its
// ".trashinfo" still fits.
std::string trashBaseName(const std::string& name) {
    if (name.size() <= kMaxBaseBytes) return name;
    std::size_t cut = kMaxBaseBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

using FileMoves::renameNoReplace;

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool isSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Moves `name` of the folder `itemFolder` into the trash folder `trash`: the record is
// made first and exclusively, so no two moves take one name; it goes again when the
// move fails. The trashed item's path, or nothing.
std::optional<std::string> place(const std::string& trash, int itemFolder, const std::string& name,
                                 const std::string& record) {
    Fd files(::open((trash + "/files").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Fd info(::open((trash + "/info").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!files.isOpen() || !info.isOpen()) return std::nullopt;
    const std::string base = trashBaseName(name);
    for (int n = 1; n <= kMaxAttempts; ++n) {
        const std::string candidate = n == 1 ? base : base + "." + std::to_string(n);
        const std::string infoName = candidate + std::string(TrashInfo::kSuffix);
        Fd infoFile(::openat(info.get(), infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.isOpen()) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (!writeAll(infoFile.get(), record)) {
            ::unlinkat(info.get(), infoName.c_str(), 0);
            return std::nullopt;
        }
        if (renameNoReplace(itemFolder, name.c_str(), files.get(), candidate.c_str()))
            return trash + "/files/" + candidate;
        const int error = errno;
        ::unlinkat(info.get(), infoName.c_str(), 0);
        if (error != EEXIST) return std::nullopt; // an item without a record holds the name
    }
    return std::nullopt;
}

} // namespace

std::optional<TrashedItem> moveRecording(const std::string& path) {
    const std::string trimmed = withoutTrailingSlashes(path);
    const std::string name = PathResolve::lastComponent(trimmed);
    if (trimmed.empty() || name == "/" || name == "." || name == "..") return std::nullopt;
    const std::string folder = PathResolve::deletingLastComponent(trimmed);
    Fd folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat item {};
    struct stat folderInfo {};
    if (!folderFd.isOpen() ||
        ::fstatat(folderFd.get(), name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(folderFd.get(), &folderInfo) != 0)
        return std::nullopt;
    if (item.st_dev != folderInfo.st_dev) return std::nullopt; // a mount point
    const auto trash = TrashFolders::forItem(folder, item.st_dev);
    if (!trash) return std::nullopt;
    // Never the trash into itself.
    for (const char* part : {"", "/files", "/info"}) {
        struct stat own {};
        if (::stat((*trash + part).c_str(), &own) == 0 && isSameFile(own, item))
            return std::nullopt;
    }
    const std::string record = TrashInfo::text(recordedPath(folder, name), std::time(nullptr));
    const auto trashPath = place(*trash, folderFd.get(), name, record);
    if (!trashPath) return std::nullopt;
    return TrashedItem{path, *trashPath};
}

MoveResult moveManyRecording(const std::vector<std::string>& paths) {
    MoveResult result;
    for (const std::string& path : paths) {
        if (auto item = moveRecording(path))
            result.items.push_back(std::move(*item));
        else
            result.errors.push_back(path);
    }
    return result;
}

bool putBack(const TrashedItem& item) {
    if (item.trashPath.empty()) return false;
    const std::string inTrash = withoutTrailingSlashes(item.trashPath);
    const std::string filesFolder = PathResolve::deletingLastComponent(inTrash);
    if (PathResolve::lastComponent(filesFolder) != "files") return false;
    const std::string infoPath = PathResolve::deletingLastComponent(filesFolder) + "/info/" +
                                 PathResolve::lastComponent(inTrash) +
                                 std::string(TrashInfo::kSuffix);
    // The trash may have been emptied and the name given to another item since.
    const auto record = AtomicFile::read(infoPath);
    const std::string target = withoutTrailingSlashes(item.original);
    if (!record ||
        TrashInfo::originalPath(*record) != recordedPath(PathResolve::deletingLastComponent(target),
                                                         PathResolve::lastComponent(target)))
        return false;

    AtomicFile::makeFolders(PathResolve::deletingLastComponent(target));
    struct stat occupant {};
    if (::lstat(target.c_str(), &occupant) == 0) return false;
    if (!renameNoReplace(AT_FDCWD, inTrash.c_str(), AT_FDCWD, target.c_str())) return false;
    ::unlink(infoPath.c_str());
    return true;
}

std::int64_t itemCount() {
    return TrashContents::count(TrashFolders::all());
}

bool empty() {
    return TrashContents::removeAll(TrashFolders::all());
}

void openTerminal(const std::string& path) {
    for (const Launcher::Plan& plan : Launcher::terminalPlans(path))
        Launcher::startDetached(plan);
}

void openInEditor(const std::string& path) {
    for (const Launcher::Plan& plan : Launcher::editorPlans(path))
        if (Launcher::startDetached(plan)) return;
}

} // namespace Trash
