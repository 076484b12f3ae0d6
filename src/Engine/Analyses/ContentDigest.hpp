// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

// Reading file contents for comparison: SHA-256 digests and cheap edge keys. Stateless;
// any thread; every call reads through its own descriptor.
namespace ContentDigest {

inline constexpr std::size_t kChunkBytes = 1048576; // one read of a whole-file digest
inline constexpr std::size_t kEdgeBytes = 65536;    // each end read for an edge key

// A file's identity: two paths with one FileId are one file (hard links).
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileId&, const FileId&) = default;
};

// A regular file open for reading. Opening never blocks (a FIFO or device is refused
// before any read) and never follows a final symbolic link.
class RegularFile {
public:
    static std::optional<RegularFile> open(const std::string& path);
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) = delete;
    RegularFile(const RegularFile&) = delete;
    ~RegularFile();

    int fd() const { return fd_; }
    const struct stat& info() const { return info_; }
    FileId id() const { return {info_.st_dev, info_.st_ino}; }

private:
    RegularFile(int fd, const struct stat& info)
        : fd_(fd)
        , info_(info) {}
    int fd_;
    struct stat info_;
};

// SHA-256 of the file from its start to its end, as 64 lowercase hexadecimal characters;
// nothing on a read error.
std::optional<std::string> sha256(const RegularFile& file);

// A 32-byte key of the file's size and its first and last kEdgeBytes: files whose keys
// differ cannot have equal contents. Nothing on a read error.
std::optional<std::string> edgeKey(const RegularFile& file);

} // namespace ContentDigest
