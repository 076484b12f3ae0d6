// SPDX-License-Identifier: MIT
#include "Engine/Scan/ProcessReads.hpp"

#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

ProcessReads::ProcessReads()
    : fd_(::open("/proc/self/io", O_RDONLY | O_CLOEXEC)) {}

ProcessReads::~ProcessReads() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint64_t> ProcessReads::bytes() {
    if (fd_ < 0) return std::nullopt;
    char text[512];
    // pread at offset 0 rereads the file from its start on each call without seeking, so one open
    // descriptor serves every look.
    const ssize_t size = ::pread(fd_, text, sizeof text, 0);
    if (size <= 0) return std::nullopt;
    const std::string_view all(text, static_cast<std::size_t>(size));
    // The leading newline anchors the match to the start of a line, so only a line whose key is
    // exactly read_bytes matches.
    constexpr std::string_view key = "\nread_bytes: ";
    const std::size_t at = all.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    const char* first = all.data() + at + key.size();
    const auto [end, error] = std::from_chars(first, all.data() + all.size(), value);
    // A missing or unparsable number after the key gives nothing rather than 0.
    if (error != std::errc() || end == first) return std::nullopt;
    return value;
}
