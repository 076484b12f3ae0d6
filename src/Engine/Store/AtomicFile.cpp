// SPDX-License-Identifier: MIT
#include "Engine/Store/AtomicFile.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// Mapped files up to this size are read in at once: one call costs far less than
// faulting fresh pages in one by one. Larger ones come in as they are read, so a file
// that turns out to be garbage at its first byte costs one page, not its size.
constexpr std::size_t kPopulateBytes = 64u << 20;

// Records the reason in `failure` only when the caller passed one, and gives the empty result that
// every failing read returns.
std::optional<std::string> fail(ReadFailure* failure, ReadFailure why) {
    if (failure) *failure = why;
    return std::nullopt;
}

// Must run right after the failing open, while errno is still its. A missing file, or a path
// through a non-folder, counts as missing; anything else counts as unreadable.
ReadFailure openFailure() {
    return errno == ENOENT || errno == ENOTDIR ? ReadFailure::missing : ReadFailure::unreadable;
}

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, which may
// never come. It changes nothing for a regular file, the only kind read here.
int openForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace

std::optional<std::string> read(const std::string& path, std::size_t maxBytes,
                                ReadFailure* failure) {
    const int fd = openForReading(path);
    if (fd < 0) return fail(failure, openFailure());
    // Closes the descriptor on every return below, failures included.
    const struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    std::string contents;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(failure, ReadFailure::unreadable);
    if (!S_ISREG(info.st_mode)) return fail(failure, ReadFailure::notAFile);
    // A size of 0 may be a file with no stated size, so the loop below still reads until end of
    // file.
    if (info.st_size > 0) {
        // A file stated larger than maxBytes is refused before any read.
        if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
            return fail(failure, ReadFailure::tooLarge);
        contents.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Files without a size (those of /proc) or that grow meanwhile.
            if (contents.size() + static_cast<std::size_t>(n) > maxBytes)
                return fail(failure, ReadFailure::tooLarge);
            contents.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return fail(failure, ReadFailure::unreadable);
        }
    }
    return contents;
}

bool readInPlace(const std::string& path, const std::function<void(std::string_view)>& use,
                 std::size_t maxBytes, ReadFailure* failure) {
    const int fd = openForReading(path);
    if (fd < 0) {
        fail(failure, openFailure());
        return false;
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    // Closes the descriptor before every early return, since no guard owns it yet.
    const auto refuse = [&](ReadFailure why) {
        ::close(fd);
        fail(failure, why);
        return false;
    };
    if (!known) return refuse(ReadFailure::unreadable);
    if (!S_ISREG(info.st_mode)) return refuse(ReadFailure::notAFile);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return refuse(ReadFailure::tooLarge);
    const auto size = static_cast<std::size_t>(info.st_size);
    const int populate = size <= kPopulateBytes ? MAP_POPULATE : 0;
    void* mapped =
        size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | populate, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (mapped != MAP_FAILED) {
        // Unmaps once `use` returns or throws; the view must not be kept past `use`.
        const struct Unmap {
            void* at;
            std::size_t size;
            ~Unmap() { ::munmap(at, size); }
        } unmap{mapped, size};
        // Pages not read in advance are asked for in order.
        if (!populate) ::madvise(mapped, size, MADV_SEQUENTIAL);
        use(std::string_view(static_cast<const char*>(mapped), size));
        return true;
    }
    // Mapping failed or the file is empty, so the file is copied in instead. `use` then sees a
    // string that lives only for this call.
    const auto contents = read(path, maxBytes, failure);
    if (!contents) return false;
    use(*contents);
    return true;
}

// Writes a uniquely named temporary file beside the target, then renames it over the target.
// Readers see either the old contents or the whole new file.
bool writeStreamed(const std::string& path, const std::function<bool(const Put&)>& produce) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string temp = path + ".tmp-XXXXXX";
    // mkostemp replaces the six X's and creates the file with mode 0600.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The umask can only be read by setting it, so it is set to 0 and put back. A mask of 022
    // gives 0644; a mask of 077 gives 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    bool ok = true;
    // Loops over short writes. Once a write fails, `ok` stays false, later pieces are refused, and
    // `produce` can stop when put returns false.
    const Put put = [&](std::string_view piece) {
        std::size_t written = 0;
        while (ok && written < piece.size()) {
            const ssize_t n = ::write(fd, piece.data() + written, piece.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EINTR)
                ok = false;
        }
        return ok;
    };
    if (!produce(put)) ok = false;
    // The data reaches the disk before the rename makes it visible.
    if (ok && ::fsync(fd) != 0) ok = false;
    // The file is closed even after a failure, and a failing close counts as a failure too.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // Any failure removes the temporary file and leaves the target as it was.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncs the folder so that the rename itself lasts. A failure here no longer changes the
    // result.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool write(const std::string& path, std::string_view contents) {
    return writeStreamed(path, [&](const Put& put) { return put(contents); });
}

// Creates the path and any missing parents, top first, with mode 0755 less the umask. Returns true
// only when the path ends up a folder.
bool makeFolders(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    // The last slash before any trailing ones. Example: "a/b/" has its last non-slash at index 2,
    // the slash before that is at 1, and the parent is "a".
    const std::size_t slash = path.find_last_not_of('/') == std::string::npos
                                  ? std::string::npos
                                  : path.rfind('/', path.find_last_not_of('/'));
    // The parent's result is ignored; a failure there shows up as mkdir failing below.
    if (slash != std::string::npos && slash > 0) makeFolders(path.substr(0, slash));
    // EEXIST covers a folder made meanwhile; the final stat still checks that the path is a
    // folder.
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return false;
}

} // namespace AtomicFile
