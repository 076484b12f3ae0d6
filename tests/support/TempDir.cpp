// SPDX-License-Identifier: MIT
#include "TempDir.hpp"

#include "Engine/Scan/DirReader.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Gives every folder, including those the walk could not read (FTW_DNR), owner read, write and
// search rights, so the second walk can list and empty it. Returning 0 keeps the walk going past
// any failure.
int unlockOne(const char* path, const struct stat* info, int type, struct FTW*) {
    if (type == FTW_D || type == FTW_DNR || (info && S_ISDIR(info->st_mode))) ::chmod(path, 0700);
    return 0;
}

// With FTW_DEPTH a folder arrives (as FTW_DP) only after its contents, so rmdir finds it empty.
// Anything else, links included since FTW_PHYS never follows them, is unlinked. Errors are
// ignored; whatever survives is left for removeRelative.
int removeOne(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP || type == FTW_D || type == FTW_DNR)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

// Whether the folder open at `fd` holds a folder; its name goes to `name`.
bool firstSubfolder(int fd, std::string& name) {
    // Reads through the descriptor rather than a path, so it works at depths whose full path would
    // not fit in PATH_MAX. It returns the first entry, in reader order, that statEntry reports as
    // a folder.
    auto reader = DirReader::open(fd, ".");
    if (!reader) return false;
    while (auto entry = reader->next()) {
        const auto info = reader->statEntry(std::string(entry->name).c_str());
        if (info && S_ISDIR(info->st_mode)) {
            name = std::string(entry->name);
            return true;
        }
    }
    return false;
}

void removeFiles(int fd) {
    auto reader = DirReader::open(fd, ".");
    if (!reader) return;
    // Names are gathered before any unlink, so the listing is not changed while it is read.
    // Callers reach this only once firstSubfolder has found no folder here.
    std::vector<std::string> names;
    while (auto entry = reader->next())
        names.emplace_back(entry->name);
    for (const std::string& name : names)
        ::unlinkat(fd, name.c_str(), 0);
}

// Depth first with two descriptors at most: down into a subfolder, up again through "..".
void removeRelative(const std::string& path) {
    // O_NOFOLLOW stops a link at the root from being descended.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // Stack of folder names from the root down to the folder open at `fd`; its size is the current
    // depth.
    std::vector<std::string> names;
    for (;;) {
        std::string sub;
        // Example: root/a/b holding file f. The loop descends to a (names [a]), then to b ([a,b]),
        // removes f, climbs to a and removes b ([a]). Back in a it finds no subfolder, climbs to
        // root and removes a ([]). Root then has no subfolder, is emptied, and the loop breaks.
        if (firstSubfolder(fd, sub)) {
            ::fchmodat(fd, sub.c_str(), 0700, 0);
            const int down =
                ::openat(fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (down < 0) break;
            ::close(fd);
            fd = down;
            names.push_back(sub);
            continue;
        }
        removeFiles(fd);
        if (names.empty()) break;
        // Climbing through ".." needs no path, so at most two descriptors are open: the new one is
        // opened before the old is closed.
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        if (up < 0) return;
        fd = up;
        ::unlinkat(fd, names.back().c_str(), AT_REMOVEDIR);
        names.pop_back();
    }
    ::close(fd);
    ::rmdir(path.c_str());
}

} // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/mervane-test-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so `pattern` then names the created folder.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    char resolved[PATH_MAX];
    // path_ takes the link-free absolute form when realpath succeeds, else the name as created.
    path_ = ::realpath(pattern.c_str(), resolved) ? resolved : pattern;
}

TempDir::~TempDir() {
    Fixture::removeTree(path_);
}

namespace Fixture {

void removeTree(const std::string& path) {
    // Twice: unreadable folders first become readable, then everything goes.
    ::nftw(path.c_str(), unlockOne, 64, FTW_PHYS);
    ::nftw(path.c_str(), removeOne, 64, FTW_PHYS | FTW_DEPTH);
    // Anything still present afterwards, for instance a tree too deep for nftw, is removed by
    // walking relative descriptors.
    if (exists(path)) removeRelative(path);
}

void makeDirs(const std::string& path) {
    // The search starts at 1 so an absolute path does not try "/" itself. For "/t/a/b" it makes
    // "/t", "/t/a", then "/t/a/b"; failures such as an existing folder are ignored.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

void writeFile(const std::string& path, std::int64_t bytes, char fill) {
    const std::size_t slash = path.rfind('/');
    // `slash > 0` skips a file directly under "/", whose parent is the root.
    if (slash != std::string::npos && slash > 0) makeDirs(path.substr(0, slash));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // A 1 MiB buffer written repeatedly: 2.5 MiB goes out as 1, 1 and 0.5 MiB. A short write
    // throws; zero or negative `bytes` leaves an empty file.
    std::vector<char> chunk(1 << 20, fill);
    std::int64_t left = bytes;
    while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
        if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        left -= static_cast<std::int64_t>(n);
    }
    ::close(fd);
}

void allocateFile(const std::string& path, std::int64_t bytes) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeDirs(path.substr(0, slash));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // posix_fallocate returns its error rather than setting errno, and rejects a length of 0, so
    // it is skipped for empty files.
    const int error = bytes > 0 ? ::posix_fallocate(fd, 0, bytes) : 0;
    ::close(fd);
    if (error != 0) throw std::runtime_error("cannot allocate " + path);
}

void writeText(const std::string& path, std::string_view text) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeDirs(path.substr(0, slash));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    // Empty text skips the write; the file is still created or truncated.
    if (!text.empty() &&
        ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        ::close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    ::close(fd);
}

std::string readText(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing or unreadable file yields an empty string, the same as an empty file; a read error
    // keeps what was read so far.
    if (fd < 0) return out;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

void symlink(const std::string& target, const std::string& linkPath) {
    if (::symlink(target.c_str(), linkPath.c_str()) != 0)
        throw std::runtime_error("cannot link " + linkPath);
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::int64_t allocatedBytes(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return -1;
    // st_blocks counts 512-byte units whatever the file system's block size: 8 blocks give 4096.
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

} // namespace Fixture
