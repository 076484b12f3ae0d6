// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ContentDigest.hpp"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace ContentDigest {

namespace {

// Lets `Context` free the digest context on every return path.
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Null when allocation or initialisation fails; both callers then give no digest.
Context newSha256() {
    Context context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
    return context;
}

// The raw digest bytes, 32 for SHA-256; the callers decide whether to convert them to hex.
std::optional<std::string> finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// Each byte becomes two lowercase digits, high nibble first: 0xA7 gives "a7", so 32 bytes give 64
// characters.
std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

// Reads up to `length` bytes at `offset`; fewer only at the end of the file. -1 on error.
ssize_t readAt(int fd, char* buffer, std::size_t length, off_t offset) {
    // pread may return less than asked or be interrupted, so it loops until `length` is reached;
    // EINTR is retried and 0 means end of file.
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, length - done, offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

// O_NONBLOCK keeps a FIFO from hanging the open while it waits for a writer, and O_NOFOLLOW
// refuses a final symbolic link. fstat on the descriptor checks the file actually opened, not
// whatever the path names later.
std::optional<RegularFile> RegularFile::open(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Non-blocking was for the open alone; reads of a regular file should wait for data.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return RegularFile(fd, info);
}

// The moved-from object gets -1, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(other.fd_)
    , info_(other.info_) {
    other.fd_ = -1;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads with read(), from the descriptor's current offset to its end, so each opened file is
// hashed once; edgeKey uses pread and leaves the offset alone.
std::optional<std::string> sha256(const RegularFile& file) {
    Context context = newSha256();
    if (!context) return std::nullopt;
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer(kChunkBytes);
    while (true) {
        const ssize_t n = ::read(file.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(n)) != 1)
            return std::nullopt;
    }
    const auto digest = finish(context.get());
    if (!digest) return std::nullopt;
    return hex(*digest);
}

std::optional<std::string> edgeKey(const RegularFile& file) {
    Context context = newSha256();
    if (!context) return std::nullopt;
    // The size is hashed first, as raw bytes, so files with equal edges but different sizes get
    // different keys.
    const std::int64_t size = file.info().st_size;
    EVP_DigestUpdate(context.get(), &size, sizeof size);
    std::vector<char> buffer(kEdgeBytes);
    // A file of at most two edges is read whole; otherwise its head and its tail.
    const bool whole = size <= static_cast<std::int64_t>(2 * kEdgeBytes);
    const off_t offsets[] = {0, whole ? static_cast<off_t>(kEdgeBytes)
                                      : static_cast<off_t>(size - kEdgeBytes)};
    for (const off_t offset : offsets) {
        const ssize_t n = readAt(file.fd(), buffer.data(), buffer.size(), offset);
        if (n < 0) return std::nullopt;
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(n));
    }
    return finish(context.get());
}

} // namespace ContentDigest
