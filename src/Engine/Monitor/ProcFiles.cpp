// SPDX-License-Identifier: MIT
#include "Engine/Monitor/ProcFiles.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace ProcFiles {

namespace {

// Matches the six characters that C's isspace accepts in the "C" locale, without a locale lookup.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads from the start of the file until its end or `maxBytes`; -1 on an error, else the
// bytes read, with a byte past `maxBytes` asked for to tell a longer file.
long readUpTo(int dirFd, const char* relative, std::size_t maxBytes, std::string& text) {
    // Cleared before opening, so a failed open leaves `text` empty while keeping its storage for
    // reuse.
    text.clear();
    const int fd = ::openat(dirFd, relative, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The kernel's files report a size of 0 or 4096 whatever they hold: read until the end,
    // into the storage the text already has, one byte past maxBytes at most.
    const std::size_t limit = maxBytes + 1;
    // Example: with maxBytes 100, limit is 101 and the buffer starts at 101 bytes. With
    // kMaxFileBytes and a fresh string, it starts at 4096.
    text.resize(std::min(std::max<std::size_t>(text.capacity(), 4096), limit));
    std::size_t used = 0;
    bool ok = true;
    while (used < limit) {
        // When the buffer is full, it grows by one page, never past limit. Reading a byte past
        // maxBytes is what lets readAt tell that a file is too long.
        if (used == text.size()) text.resize(std::min(used + 4096, limit));
        const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n > 0) {
            used += static_cast<std::size_t>(n);
            continue;
        }
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 is end of file and counts as success. Any other negative return fails the
        // whole read.
        ok = n == 0;
        break;
    }
    ::close(fd);
    text.resize(ok ? used : 0);
    return ok ? static_cast<long>(used) : -1;
}

} // namespace

// If readUpTo returns maxBytes + 1, it read the probe byte, meaning the file is longer than
// kMaxFileBytes, so it is rejected the same way as a read error.
bool readAt(int dirFd, const char* relative, std::string& text) {
    const long used = readUpTo(dirFd, relative, kMaxFileBytes, text);
    if (used >= 0 && static_cast<std::size_t>(used) <= kMaxFileBytes) return true;
    text.clear();
    return false;
}

bool readStartAt(int dirFd, const char* relative, std::size_t maxBytes, std::string& text) {
    if (readUpTo(dirFd, relative, maxBytes, text) < 0) return false;
    // Drops the probe byte when the file ran past maxBytes, so `text` is at most maxBytes long. A
    // longer file still returns true.
    if (text.size() > maxBytes) text.resize(maxBytes);
    return true;
}

// A single read that returns less than a full page is taken as the whole file.
bool readSmallAt(int dirFd, const char* relative, std::string& text) {
    constexpr std::size_t kPage = 4096;
    text.resize(kPage);
    const int fd = ::openat(dirFd, relative, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        text.clear();
        return false;
    }
    ssize_t n;
    do
        n = ::read(fd, text.data(), kPage);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) {
        text.clear();
        return false;
    }
    if (static_cast<std::size_t>(n) < kPage) {
        text.resize(static_cast<std::size_t>(n));
        return true;
    }
    // A full page may be followed by more data, so the file is opened and read again from the
    // start through readAt, which discards the page already read.
    return readAt(dirFd, relative, text);
}

bool read(const std::string& path, std::string& text) {
    return readAt(AT_FDCWD, path.c_str(), text);
}

// The result is a view into the caller's text, so it is only valid while that text lives and is
// unchanged.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// from_chars rejects a sign, leading blanks and values above 2^64 - 1. The end check rejects
// trailing text. Example: "12a" parses 12, but because "a" is left over the result is nothing.
std::optional<std::uint64_t> unsignedNumber(std::string_view piece) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

// Scans line by line and skips lines without a colon. Example: "MemTotal:   16384 kB" with key
// "MemTotal" gives "16384 kB", a view into `text`.
std::optional<std::string_view> field(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        const std::string_view line = text.substr(0, lineEnd);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == key)
            return trimmed(line.substr(colon + 1));
        // A final line without a newline is the last one checked.
        if (lineEnd == std::string_view::npos) break;
        text.remove_prefix(lineEnd + 1);
    }
    return std::nullopt;
}

} // namespace ProcFiles
