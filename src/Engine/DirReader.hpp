// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// One open folder, read relative to its descriptor so that paths of any depth work and
// no symbolic link is ever followed. Shared by every walk of the file system.
class DirReader {
public:
    // Entry types as the folder listing gives them; Unknown means "ask stat".
    enum class Type : std::uint8_t { Unknown, Directory, Regular, Symlink, Other };

    struct Entry {
        std::string_view name; // valid until the next call of next()
        Type type;
        std::uint64_t inode;
    };

    // Opens `name` below the folder `parentFd` (AT_FDCWD: a path) as a folder, refusing
    // symbolic links. Empty when it cannot be opened.
    static std::optional<DirReader> open(int parentFd, const char* name);
    static std::optional<DirReader> open(const std::string& path) {
        return open(-100 /*AT_FDCWD*/, path.c_str());
    }

    DirReader(DirReader&& other) noexcept;
    DirReader& operator=(DirReader&& other) noexcept;
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;
    ~DirReader();

    int fd() const { return fd_; }

    // The next entry other than "." and "..", or nothing at the end (or on a read error).
    std::optional<Entry> next();

    // lstat of an entry of this folder; nothing when it is gone or unreadable.
    std::optional<struct stat> statEntry(const char* name) const;

private:
    explicit DirReader(int fd);

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    long filled_ = 0;
    long offset_ = 0;
    bool ended_ = false;
};

// Allocated bytes as the file system reports them.
inline std::int64_t allocatedBytesOf(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}
// Modification time in seconds since 1970 with its fraction.
inline double mtimeOf(const struct stat& info) {
    return static_cast<double>(info.st_mtim.tv_sec) +
           static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}
