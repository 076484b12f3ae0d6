// SPDX-License-Identifier: MIT
#include "Engine/Analyses/QuorInsights.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/UserDirs.hpp"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace QuorInsights {

namespace {

bool isKernelTree(const std::string& name) {
    return name == "proc" || name == "sys" || name == "dev" || name == "run";
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The text stored in the link `name` of the folder `folderFd`; empty when unreadable.
std::string linkTarget(int folderFd, const char* name) {
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t n = ::readlinkat(folderFd, name, buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A target that cannot be read leaves the link's own folder to test, which exists.
bool targetExists(int folderFd, const std::string& target) {
    if (target.empty()) return true;
    struct stat info {};
    return ::fstatat(target.front() == '/' ? AT_FDCWD : folderFd, target.c_str(), &info, 0) == 0;
}

// The home trash, told apart from other folders of its name by identity.
struct HomeTrash {
    std::string name;
    dev_t device;
    ino_t inode;
};

std::optional<HomeTrash> homeTrash() {
    const std::string path = UserDirs::homeTrash();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return HomeTrash{path.substr(path.rfind('/') + 1), info.st_dev, info.st_ino};
}

bool isSame(const DirReader& folder, const std::string& name, const HomeTrash& trash) {
    const auto info = folder.statEntry(name.c_str());
    return info && info->st_dev == trash.device && info->st_ino == trash.inode;
}

struct Level {
    DirReader reader;
    std::string path;
};

} // namespace

std::vector<DeadLink> deadLinks(const std::string& root, std::int64_t limit) {
    std::vector<DeadLink> found;
    if (limit <= 0) return found;
    char resolved[PATH_MAX];
    if (!::realpath(root.c_str(), resolved)) return found;
    auto top = DirReader::open(resolved);
    if (!top) return found;
    const bool walksSystemRoot = std::string_view(resolved) == "/";
    const std::optional<HomeTrash> trash = homeTrash();
    const auto& skipNames = DiskScanner::skipNames();

    std::vector<Level> stack;
    stack.push_back({std::move(*top), withoutTrailingSlashes(root)});
    while (!stack.empty() && static_cast<std::int64_t>(found.size()) < limit) {
        Level& level = stack.back();
        const auto entry = level.reader.next();
        if (!entry) {
            stack.pop_back();
            continue;
        }
        const std::string name(entry->name);
        if (skipNames.count(name) || DiskScanner::isVolumeTrashName(name)) continue;
        DirReader::Type type = entry->type;
        if (type == DirReader::Type::Unknown) {
            const auto info = level.reader.statEntry(name.c_str());
            if (!info) continue;
            type = S_ISLNK(info->st_mode)   ? DirReader::Type::Symlink
                   : S_ISDIR(info->st_mode) ? DirReader::Type::Directory
                                            : DirReader::Type::Other;
        }
        if (type == DirReader::Type::Symlink) {
            const std::string target = linkTarget(level.reader.fd(), name.c_str());
            if (!targetExists(level.reader.fd(), target))
                found.push_back({name, join(level.path, name), target, "symlink"});
            continue;
        }
        if (type != DirReader::Type::Directory || DiskScanner::isPackageName(name)) continue;
        if (walksSystemRoot && stack.size() == 1 && isKernelTree(name)) continue;
        if (trash && name == trash->name && isSame(level.reader, name, *trash)) continue;
        auto child = DirReader::open(level.reader.fd(), name.c_str());
        if (!child) continue;
        std::string childPath = join(level.path, name);
        stack.push_back({std::move(*child), std::move(childPath)});
    }
    return found;
}

std::vector<CloudItem> offloaded(const std::string&, std::int64_t) {
    return {};
}

} // namespace QuorInsights
