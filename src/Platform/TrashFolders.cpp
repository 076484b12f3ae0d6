// SPDX-License-Identifier: MIT
#include "Platform/TrashFolders.hpp"

#include "Engine/Store/AtomicFile.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace TrashFolders {

namespace {

// Keeps the root from doubling its slash: join("/", "x") gives "/x", and join("/mnt", "x") gives
// "/mnt/x".
std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Uses lstat, not stat, so a symbolic link to a folder counts as not a folder and files/ or info/
// cannot be redirected through one.
bool isRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Requires a real folder, as in isRealFolder, whose owner is the running user's uid; a folder
// someone else made under our trash name is refused.
bool isOwnFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// files/ and info/, made when missing; neither may be a symbolic link.
bool ensureSubfolders(const std::string& trash) {
    for (const char* name : {"files", "info"}) {
        const std::string path = join(trash, name);
        ::mkdir(path.c_str(), 0700);
        // The mkdir result is never looked at. An existing folder fails mkdir with EEXIST yet
        // passes this check, while a file or a link at the path fails it.
        if (!isRealFolder(path)) return false;
    }
    return true;
}

// Like mkdir -p, but private: the XDG folders are made with mode 0700.
bool makePrivateFolders(const std::string& path) {
    struct stat info {};
    // stat follows links, so an existing folder, or a link to one, ends the climb; an existing
    // file there returns false.
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string parent = PathResolve::deletingLastComponent(path);
    // Makes the parents first, up to the root, where deletingLastComponent returns the path
    // itself. A failure at any level stops everything.
    if (parent != path && !makePrivateFolders(parent)) return false;
    // EEXIST covers another process making the same folder between the stat and this mkdir.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The device of the path, or of its nearest existing folder above.
std::optional<dev_t> deviceOfNearest(std::string path) {
    struct stat info {};
    // Lets a trash that is not made yet still be placed on a device: if /a/b/Trash is missing but
    // /a/b exists, the device of /a/b is returned.
    while (::stat(path.c_str(), &info) != 0) {
        const std::string parent = PathResolve::deletingLastComponent(path);
        // Nothing is returned when even the root cannot be stat'ed.
        if (parent == path) return std::nullopt;
        path = parent;
    }
    return info.st_dev;
}

std::string uid() {
    return std::to_string(::getuid());
}

// $top/.Trash/$uid, or "" when $top/.Trash is not a real folder with the sticky bit: only
// then can no other user swap in a link to a place of their choosing.
std::string sharedTrash(const std::string& top) {
    const std::string shared = join(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !(info.st_mode & S_ISVTX))
        return {};
    // The per-user folder inside is not checked here; callers check it with isOwnFolder.
    return join(shared, uid());
}

std::optional<std::pair<dev_t, ino_t>> identityOf(const std::string& path) {
    struct stat info {};
    // stat follows links, so two paths to one folder give the same device and inode pair, and
    // existing() keeps only the first.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// Mount points escape blanks, tabs, line feeds and backslashes as \ooo.
std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded; any other backslash is kept.
        // For example, "\040" becomes a blank: 0*64 + 4*8 + 0 = 32.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // Skips the three digits; the loop's ++i then steps past the last one.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool isPseudo(std::string_view type) {
    static constexpr std::array<std::string_view, 26> kPseudo{
        "proc",        "sysfs",      "devtmpfs",   "devpts",  "cgroup",
        "cgroup2",     "securityfs", "debugfs",    "tracefs", "configfs",
        "fusectl",     "mqueue",     "hugetlbfs",  "pstore",  "bpf",
        "binfmt_misc", "autofs",     "rpc_pipefs", "nsfs",    "efivarfs",
        "selinuxfs",   "squashfs",   "nfsd",       "ramfs",   "fuse.gvfsd-fuse",
        "fuse.portal"};
    return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

} // namespace

std::optional<std::string> forItem(const std::string& itemFolder, dev_t device) {
    const std::string home = UserDirs::homeTrash();
    // Compares with the device of the nearest existing folder, so a home trash that is not made
    // yet still qualifies.
    if (deviceOfNearest(home) == device) {
        if (!makePrivateFolders(home) || !ensureSubfolders(home)) return std::nullopt;
        struct stat files {};
        if (::stat(join(home, "files").c_str(), &files) == 0 && files.st_dev == device) return home;
        // The data folder is a file system of its own: the item's volume decides.
    }
    // Also reached when the home trash could not be made.
    return volumeTrash(mountTop(itemFolder, device));
}

std::string mountTop(const std::string& folder, dev_t device) {
    char resolved[PATH_MAX];
    // realpath resolves links so the climb follows the real location. When realpath fails, the
    // path is used as given.
    std::string path = ::realpath(folder.c_str(), resolved) ? resolved : folder;
    while (path != "/") {
        const std::string parent = PathResolve::deletingLastComponent(path);
        struct stat info {};
        // Climbs while the parent is on the same device. The first parent on another device, or
        // one that cannot be stat'ed, marks the top: a disk mounted at /media/d with an item in
        // /media/d/a/b stops at /media/d.
        if (parent == path || ::stat(parent.c_str(), &info) != 0 || info.st_dev != device) break;
        path = parent;
    }
    return path;
}

std::optional<std::string> volumeTrash(const std::string& top) {
    // The shared $top/.Trash/$uid is tried first. sharedTrash gives an empty string when .Trash
    // fails its checks, and that entry is skipped.
    for (const std::string& trash : {sharedTrash(top), join(top, ".Trash-" + uid())}) {
        if (trash.empty()) continue;
        ::mkdir(trash.c_str(), 0700);
        // mkdir's result is ignored; the ownership and no-link check decides, so a folder made
        // beforehand by another user is refused.
        if (isOwnFolder(trash) && ensureSubfolders(trash)) return trash;
    }
    return std::nullopt;
}

std::vector<std::string> mountPoints(std::string_view mountsTable) {
    std::vector<std::string> points;
    while (!mountsTable.empty()) {
        const std::size_t end = mountsTable.find('\n');
        const std::string_view line = mountsTable.substr(0, end);
        // The last line may lack a line feed; then end is npos and the whole rest is taken.
        mountsTable.remove_prefix(end == std::string_view::npos ? mountsTable.size() : end + 1);
        std::array<std::string_view, 3> fields{};
        std::size_t count = 0, at = 0;
        // Splits on single blanks and skips the empty fields that runs of blanks leave. Blanks
        // inside a mount point are escaped as \040, so they do not split it.
        while (count < fields.size() && at < line.size()) {
            const std::size_t stop = std::min(line.find(' ', at), line.size());
            if (stop > at) fields[count++] = line.substr(at, stop - at);
            at = stop + 1;
        }
        // Lines with fewer than three fields (device, mount point, type) are skipped.
        if (count < 3 || isPseudo(fields[2])) continue;
        std::string point = unescaped(fields[1]);
        // A point that appears twice is listed once, at its first place.
        if (std::find(points.begin(), points.end(), point) == points.end())
            points.push_back(std::move(point));
    }
    return points;
}

std::vector<std::string> existing(const std::vector<std::string>& mountTops) {
    std::vector<std::string> folders;
    std::vector<std::pair<dev_t, ino_t>> seen;
    // Keeps a folder only when stat finds a folder there and its device and inode pair has not
    // been seen.
    const auto add = [&](const std::string& folder) {
        const auto identity = identityOf(folder);
        if (!identity || std::find(seen.begin(), seen.end(), *identity) != seen.end()) return;
        seen.push_back(*identity);
        folders.push_back(folder);
    };
    // Added first, so when a volume path reaches the same folder, the home path is the one kept.
    add(UserDirs::homeTrash());
    for (const std::string& top : mountTops)
        for (const std::string& trash : {sharedTrash(top), join(top, ".Trash-" + uid())})
            if (!trash.empty() && isOwnFolder(trash)) add(trash);
    return folders;
}

std::vector<std::string> all() {
    // An unreadable mounts table yields no mount points, so only the home trash can be listed.
    return existing(mountPoints(AtomicFile::read("/proc/self/mounts").value_or("")));
}

} // namespace TrashFolders
