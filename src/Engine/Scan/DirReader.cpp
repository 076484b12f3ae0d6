// SPDX-License-Identifier: MIT
#include "Engine/Scan/DirReader.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = DirReader::kBatchBytes;

// The kernel's getdents64 record.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Checks that this record matches the fixed offsets 16 and 19 that forEachEntry reads without the
// struct.
static_assert(offsetof(LinuxDirent64, d_reclen) == 16 && offsetof(LinuxDirent64, d_name) == 19,
              "forEachEntry reads the record at these offsets");

} // namespace

DirReader::DirReader(int fd)
    : fd_(fd)
    , buffer_(new char[kBufferSize]) {}

DirReader::DirReader(DirReader&& other) noexcept
    : fd_(other.fd_)
    , buffer_(std::move(other.buffer_))
    , filled_(other.filled_)
    , offset_(other.offset_)
    , ended_(other.ended_) {
    // The moved-from reader gets -1 so its destructor does not close the descriptor it gave away.
    other.fd_ = -1;
}

DirReader& DirReader::operator=(DirReader&& other) noexcept {
    if (this != &other) {
        // The reader's own descriptor is closed first, or it would leak when overwritten.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        buffer_ = std::move(other.buffer_);
        filled_ = other.filled_;
        offset_ = other.offset_;
        ended_ = other.ended_;
        other.fd_ = -1;
    }
    return *this;
}

DirReader::~DirReader() {
    if (fd_ >= 0) ::close(fd_);
}

int DirReader::openAt(int parentFd, const char* name) {
    int fd;
    do {
        // O_DIRECTORY refuses anything but a folder and O_NOFOLLOW refuses a symbolic link; an
        // interrupted call is retried.
        fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

long DirReader::readBatch(int fd, char* buffer, std::size_t size) {
    long n;
    do {
        // Raw getdents64 fills the buffer with kernel records; EINTR is retried, any other failure
        // returns -1.
        n = ::syscall(SYS_getdents64, fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

std::optional<DirReader> DirReader::open(int parentFd, const char* name) {
    const int fd = openAt(parentFd, name);
    if (fd < 0) return std::nullopt;
    return DirReader(fd);
}

std::optional<DirReader::Entry> DirReader::next() {
    while (!ended_) {
        // A new batch is read only after every record of the current one has been handed out.
        if (offset_ >= filled_) {
            const long n = readBatch(fd_, buffer_.get(), kBufferSize);
            // The end (0) and an error (-1) both end the listing; `ended_` keeps later calls from
            // reading again.
            if (n <= 0) {
                ended_ = true;
                return std::nullopt;
            }
            filled_ = n;
            offset_ = 0;
        }
        auto* record = reinterpret_cast<LinuxDirent64*>(buffer_.get() + offset_);
        // The offset moves past the record before the "." and ".." test, so skipping them cannot
        // loop.
        offset_ += record->d_reclen;
        const char* name = record->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        return Entry{std::string_view(name), typeOf(record->d_type), record->d_ino};
    }
    return std::nullopt;
}

std::optional<struct stat> DirReader::statEntry(const char* name) const {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW gives lstat semantics relative to this folder's descriptor.
    if (::fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info;
}
