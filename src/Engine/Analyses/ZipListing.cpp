// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ZipListing.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZipListing {

namespace {

// Record signatures and fixed sizes of the zip format (APPNOTE 4.3.12-4.3.16).
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kLocator64Bytes = 20;
constexpr std::size_t kEnd64Bytes = 56;
constexpr std::size_t kEntryBytes = 46;
constexpr std::size_t kMaxCommentBytes = 0xFFFF;
// Every read asks for at most this much: the tail holding the end record (22 + 65535 bytes) and
// one entry's name (at most 65535) both fit, and a refilled window reads this far ahead so the
// following entries come from memory.
constexpr std::size_t kWindowBytes = 1 << 20; // more than one entry's largest record

// Reads `bytes` bytes as a little-endian unsigned number, last byte first: {0x34, 0x12} gives
// 0x1234; at most 8 bytes fit.
std::uint64_t little(const unsigned char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// Reads a file by offset through a window, so the directory is read in large pieces.
class Reader {
public:
    // O_NOFOLLOW refuses a link at the path, and anything but a regular file keeps size_ at 0, so
    // every later read fails.
    explicit Reader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {
        struct stat info {};
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = info.st_size;
    }
    ~Reader() {
        if (fd_ >= 0) ::close(fd_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::uint64_t size() const { return size_; }

    // `count` bytes at `offset`, valid until the next call; null past the end or on error.
    const unsigned char* at(std::uint64_t offset, std::size_t count) {
        if (offset > size_ || count > size_ - offset || count > kWindowBytes) return nullptr;
        // Refilled only when the asked range is not wholly inside the window; a refill starts at
        // `offset` and reads up to kWindowBytes or to the file's end.
        if (offset < start_ || offset + count > start_ + window_.size()) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, size_ - offset));
            window_.resize(want);
            std::size_t filled = 0;
            while (filled < want) {
                // pread may return fewer bytes than asked, so it loops; an interruption is
                // retried, while an error or an early end of file empties the window and fails the
                // call.
                const ssize_t got = ::pread(fd_, window_.data() + filled, want - filled,
                                            static_cast<off_t>(offset + filled));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    window_.clear();
                    return nullptr;
                }
                filled += static_cast<std::size_t>(got);
            }
            start_ = offset;
        }
        return window_.data() + (offset - start_);
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::vector<unsigned char> window_;
    std::uint64_t start_ = 0;
};

struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
};

// The end record is the last thing in the file but for its comment, whose length it
// gives; of the signatures found, the one whose comment ends the file counts.
std::optional<Directory> findDirectory(Reader& file) {
    const std::uint64_t size = file.size();
    if (size < kEndBytes) return std::nullopt;
    const std::size_t tail =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndBytes + kMaxCommentBytes));
    const std::uint64_t tailStart = size - tail;
    const unsigned char* bytes = file.at(tailStart, tail);
    if (!bytes) return std::nullopt;
    std::optional<std::size_t> end;
    // Scans backwards from the last place a whole end record fits, accepting a signature only when
    // its record plus the comment length it states ends the file: a 100-byte file without a
    // comment matches at i = 78, as 78 + 22 + 0 = 100.
    for (std::size_t i = tail - kEndBytes + 1; i-- > 0;) {
        if (little(bytes + i, 4) == kEndSignature &&
            i + kEndBytes + little(bytes + i + 20, 2) == tail) {
            end = i;
            break;
        }
    }
    if (!end) return std::nullopt;
    const unsigned char* record = bytes + *end;
    // Every field of the end record is read here, before a later Reader::at call may refill the
    // window and leave `record` pointing at other bytes.
    const std::uint64_t disk = little(record + 4, 2), directoryDisk = little(record + 6, 2);
    Directory directory{little(record + 10, 2), little(record + 16, 4), little(record + 12, 4)};
    const bool zip64 = directory.entries == 0xFFFF || directory.offset == 0xFFFFFFFF ||
                       directory.bytes == 0xFFFFFFFF || disk == 0xFFFF || directoryDisk == 0xFFFF;
    if (!zip64) {
        // A single-part archive has both disk numbers 0 and as many entries on this disk as in
        // all.
        if (disk != 0 || directoryDisk != 0 || little(record + 8, 2) != directory.entries)
            return std::nullopt;
        return directory;
    }
    const std::uint64_t endAt = tailStart + *end;
    if (endAt < kLocator64Bytes) return std::nullopt;
    const unsigned char* locator = file.at(endAt - kLocator64Bytes, kLocator64Bytes);
    // The locator lies right before the end record; a total disk count above one marks a
    // multi-part archive, and its 8-byte field gives where the ZIP64 end record starts.
    if (!locator || little(locator, 4) != kLocator64Signature || little(locator + 16, 4) > 1)
        return std::nullopt;
    const unsigned char* end64 = file.at(little(locator + 8, 8), kEnd64Bytes);
    if (!end64 || little(end64, 4) != kEnd64Signature || little(end64 + 16, 4) != 0 ||
        little(end64 + 20, 4) != 0 || little(end64 + 24, 8) != little(end64 + 32, 8))
        return std::nullopt;
    return Directory{little(end64 + 32, 8), little(end64 + 48, 8), little(end64 + 40, 8)};
}

} // namespace

std::optional<std::vector<std::string>> names(const std::string& archivePath,
                                              std::size_t maxEntries) {
    Reader file(archivePath);
    const auto directory = findDirectory(file);
    // Offset and size are each checked against the file size, so their sum below cannot wrap.
    if (!directory || directory->entries > maxEntries || directory->offset > file.size() ||
        directory->bytes > file.size() - directory->offset)
        return std::nullopt;
    const std::uint64_t stop = directory->offset + directory->bytes;
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(directory->entries));
    std::uint64_t at = directory->offset;
    for (std::uint64_t i = 0; i < directory->entries; ++i) {
        // Each record is checked against `stop` twice, for its fixed part and then with its name,
        // extra and comment lengths, so a damaged length cannot lead past the directory.
        if (stop - at < kEntryBytes) return std::nullopt;
        const unsigned char* entry = file.at(at, kEntryBytes);
        if (!entry || little(entry, 4) != kEntrySignature) return std::nullopt;
        const std::uint64_t nameBytes = little(entry + 28, 2);
        const std::uint64_t recordBytes =
            kEntryBytes + nameBytes + little(entry + 30, 2) + little(entry + 32, 2);
        if (stop - at < recordBytes) return std::nullopt;
        const unsigned char* name = file.at(at + kEntryBytes, static_cast<std::size_t>(nameBytes));
        if (!name) return std::nullopt;
        result.emplace_back(reinterpret_cast<const char*>(name),
                            static_cast<std::size_t>(nameBytes));
        at += recordBytes;
    }
    return result;
}

} // namespace ZipListing
