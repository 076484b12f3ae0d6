// SPDX-License-Identifier: MIT
#include "Platform/TrashContents.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Platform/TrashInfo.hpp"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace TrashContents {

namespace {

std::vector<std::string> namesIn(DirReader& folder) {
    std::vector<std::string> names;
    while (const auto entry = folder.next())
        names.emplace_back(entry->name);
    return names;
}

// Descriptors kept open on the way down; folders above them are opened again through
// ".." when the walk climbs back.
constexpr std::size_t kOpenLevels = 64;

bool isSameFile(int fd, const struct stat& expected) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == expected.st_dev &&
           info.st_ino == expected.st_ino;
}

// One folder on the way down: its names are read once, when it is entered.
struct Level {
    std::string name; // in the folder above
    struct stat info;
    std::optional<DirReader> reader; // closed when the folder lies far above the bottom
    std::vector<std::string> names;
    std::size_t next = 0;
    bool removed = true; // everything below it is gone so far
};

// Opens the folder `name` of `parentFd` and reads its names; nothing when it cannot be
// opened or is no longer the folder `info` describes.
std::optional<Level> enter(int parentFd, const std::string& name, const struct stat& info) {
    // Trashed folders may be read-only (module caches are); the owner may open them up.
    if ((info.st_mode & S_IRWXU) != S_IRWXU && info.st_uid == ::geteuid())
        ::fchmodat(parentFd, name.c_str(), (info.st_mode & 07777) | S_IRWXU, 0);
    auto reader = DirReader::open(parentFd, name.c_str());
    if (!reader || !isSameFile(reader->fd(), info)) return std::nullopt;
    Level level{name, info, std::move(reader), {}, 0, true};
    level.names = namesIn(*level.reader);
    return level;
}

// Everything below the folder `name` of `top`, then the folder itself, depth first. The
// walk keeps its own list of levels instead of recursing, and holds at most
// kOpenLevels descriptors, so a chain of any depth is removed. A folder whose descriptor
// was let go is opened again through ".." of its child, and the walk stops unless that
// is still the same folder: something moved, and nothing is removed blindly.
bool removeFolder(const DirReader& top, const std::string& name, const struct stat& info) {
    std::vector<Level> levels;
    if (auto first = enter(top.fd(), name, info))
        levels.push_back(std::move(*first));
    else
        return false;
    while (true) {
        Level& level = levels.back();
        if (level.next < level.names.size()) {
            const std::string child = level.names[level.next++];
            const auto childInfo = level.reader->statEntry(child.c_str());
            if (!childInfo) continue; // already gone
            if (!S_ISDIR(childInfo->st_mode)) {
                if (::unlinkat(level.reader->fd(), child.c_str(), 0) != 0) level.removed = false;
                continue;
            }
            // A file system mounted inside the trash is not the trash's to delete.
            auto below = childInfo->st_dev == info.st_dev
                             ? enter(level.reader->fd(), child, *childInfo)
                             : std::nullopt;
            if (!below) {
                level.removed = false;
                continue;
            }
            levels.push_back(std::move(*below));
            if (levels.size() > kOpenLevels) levels[levels.size() - kOpenLevels - 1].reader.reset();
            continue;
        }
        Level done = std::move(levels.back());
        levels.pop_back();
        if (levels.empty())
            return done.removed && ::unlinkat(top.fd(), done.name.c_str(), AT_REMOVEDIR) == 0;
        Level& up = levels.back();
        if (!up.reader) {
            up.reader = DirReader::open(done.reader->fd(), "..");
            if (!up.reader || !isSameFile(up.reader->fd(), up.info)) return false;
        }
        if (!done.removed || ::unlinkat(up.reader->fd(), done.name.c_str(), AT_REMOVEDIR) != 0)
            up.removed = false;
    }
}

bool removeEntry(const DirReader& folder, const std::string& name, dev_t device) {
    const auto info = folder.statEntry(name.c_str());
    if (!info) return true; // already gone
    if (!S_ISDIR(info->st_mode)) return ::unlinkat(folder.fd(), name.c_str(), 0) == 0;
    // A file system mounted inside the trash is not the trash's to delete.
    if (info->st_dev != device) return false;
    return removeFolder(folder, name, *info);
}

// Absent counts as empty; a folder that cannot be read does not.
bool isEmpty(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    auto folder = DirReader::open(path);
    return folder && !folder->next();
}

void emptyOne(const std::string& trash) {
    auto files = DirReader::open(trash + "/files");
    auto info = DirReader::open(trash + "/info");
    struct stat filesInfo {};
    if (files && ::fstat(files->fd(), &filesInfo) == 0) {
        for (const std::string& name : namesIn(*files))
            if (removeEntry(*files, name, filesInfo.st_dev) && info)
                ::unlinkat(info->fd(), (name + std::string(TrashInfo::kSuffix)).c_str(), 0);
    }
    if (!info) return;
    struct stat infoInfo {};
    if (::fstat(info->fd(), &infoInfo) != 0) return;
    // Records whose item is gone; those of items that stayed are kept.
    for (const std::string& name : namesIn(*info)) {
        const std::size_t stem = name.size() - std::min(name.size(), TrashInfo::kSuffix.size());
        const bool isRecord = name.compare(stem, std::string::npos, TrashInfo::kSuffix) == 0;
        if (isRecord && files && files->statEntry(name.substr(0, stem).c_str())) continue;
        removeEntry(*info, name, infoInfo.st_dev);
    }
}

} // namespace

std::int64_t count(const std::vector<std::string>& trashFolders) {
    std::int64_t total = 0;
    for (const std::string& trash : trashFolders)
        if (auto files = DirReader::open(trash + "/files"))
            while (files->next())
                ++total;
    return total;
}

bool removeAll(const std::vector<std::string>& trashFolders) {
    bool emptied = true;
    for (const std::string& trash : trashFolders) {
        emptyOne(trash);
        emptied = isEmpty(trash + "/files") && isEmpty(trash + "/info") && emptied;
    }
    return emptied;
}

} // namespace TrashContents
