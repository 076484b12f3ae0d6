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

bool removeEntry(const DirReader& folder, const std::string& name, dev_t device);

// Everything below the folder `name` of `parent`, then the folder itself.
bool removeFolder(const DirReader& parent, const std::string& name, const struct stat& info) {
    // Trashed folders may be read-only (module caches are); the owner may open them up.
    if ((info.st_mode & S_IRWXU) != S_IRWXU && info.st_uid == ::geteuid())
        ::fchmodat(parent.fd(), name.c_str(), (info.st_mode & 07777) | S_IRWXU, 0);
    auto folder = DirReader::open(parent.fd(), name.c_str());
    if (!folder) return false;
    bool removed = true;
    for (const std::string& child : namesIn(*folder))
        removed = removeEntry(*folder, child, info.st_dev) && removed;
    return removed && ::unlinkat(parent.fd(), name.c_str(), AT_REMOVEDIR) == 0;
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
