// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <dirent.h>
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

    // The raw interface for walkers that hand batches of one listing to other threads.
    // openAt gives a folder descriptor below `parentFd` (symbolic links refused), or -1
    // with errno set. readBatch fills `buffer` with the next getdents64 records and gives
    // their byte count: 0 at the end, -1 on a read error. forEachEntry calls f(Entry) for
    // every record of such a batch other than "." and "..", in listing order.
    static int openAt(int parentFd, const char* name);
    static long readBatch(int fd, char* buffer, std::size_t size);
    template <typename F> static void forEachEntry(const char* buffer, long bytes, F&& f);
    static constexpr std::size_t kBatchBytes = 32 * 1024;

private:
    explicit DirReader(int fd);
    static Type typeOf(unsigned char dtype) {
        switch (dtype) {
        case DT_DIR:
            return Type::Directory;
        case DT_REG:
            return Type::Regular;
        case DT_LNK:
            return Type::Symlink;
        case DT_UNKNOWN:
            return Type::Unknown;
        default:
            return Type::Other;
        }
    }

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

template <typename F> void DirReader::forEachEntry(const char* buffer, long bytes, F&& f) {
    // The kernel's linux_dirent64: d_ino (8), d_off (8), d_reclen (2), d_type (1), d_name.
    long offset = 0;
    while (offset < bytes) {
        const char* record = buffer + offset;
        std::uint64_t inode;
        unsigned short length;
        __builtin_memcpy(&inode, record, sizeof inode);
        __builtin_memcpy(&length, record + 16, sizeof length);
        const auto dtype = static_cast<unsigned char>(record[18]);
        const char* name = record + 19;
        offset += length;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        f(Entry{std::string_view(name), typeOf(dtype), inode});
    }
}
