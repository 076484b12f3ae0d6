// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading the kernel's small text files under /proc and /sys. Any thread.
namespace ProcFiles {

// The most of one file read whole: far above any kernel file we read.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;

// The whole file at `relative` below the folder `dirFd` (AT_FDCWD for a plain path) into
// `text`, whose storage is reused; false, with `text` empty, when it cannot be opened or
// read, or holds more than kMaxFileBytes.
bool readAt(int dirFd, const char* relative, std::string& text);
bool read(const std::string& path, std::string& text);
// readAt for a file that fits in one page, such as /proc/<pid>/stat: one read instead of a
// second one to meet the end, falling back to readAt when the page fills.
bool readSmallAt(int dirFd, const char* relative, std::string& text);
// At most the first `maxBytes` of the file, for one whose start is all that is wanted
// (/proc/<pid>/cmdline); false, with `text` empty, when it cannot be opened or read.
bool readStartAt(int dirFd, const char* relative, std::size_t maxBytes, std::string& text);

// `text` without blanks, tabs and line breaks at either end.
std::string_view trimmed(std::string_view text);

// A whole unsigned decimal number making up all of `piece`; nothing otherwise or on overflow.
std::optional<std::uint64_t> unsignedNumber(std::string_view piece);

// The value of the first "key: value" line whose key is `key` (blanks around the key and
// the value dropped), as /proc/meminfo and /proc/cpuinfo write them; nothing without one.
std::optional<std::string_view> field(std::string_view text, std::string_view key);

} // namespace ProcFiles
