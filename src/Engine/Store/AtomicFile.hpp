// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and atomic whole-file writes of stored data.
namespace AtomicFile {

// Why a read gave nothing: nothing at the path (or a parent is no folder), a file that
// cannot be read (permissions, an I/O error), a file larger than the reader accepts, or
// something there that is no regular file (a folder, a FIFO, a device, a socket), which
// is refused without a read.
enum class ReadFailure { missing, unreadable, tooLarge, notAFile };

// Every read has a size limit, so a damaged or hostile file (a sparse one claiming
// 100 GB) is refused before anything is allocated for it. Callers pass a limit far
// above any real content of their file.
inline constexpr std::size_t kDefaultMaxBytes = 64u << 20;

// The whole file, or nothing when it cannot be read or holds more than `maxBytes`;
// `failure`, when given, then tells why. Never waits for a writer: the path is opened
// without blocking, so a FIFO put in a file's place is refused at once.
std::optional<std::string> read(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes,
                                ReadFailure* failure = nullptr);

// Writes `contents` to a temporary file in the destination's folder, flushes it to disk
// and renames it over `path`, so a reader finds either the old file or the new one.
// On any failure the old file is left as it was and false comes back. The new file
// gets mode 0644 less the umask.
bool write(const std::string& path, std::string_view contents);

// Takes the next piece of a file's contents; false when it could not be written.
using Put = std::function<bool(std::string_view piece)>;

// As write, with the contents made in pieces, so a large text is never held whole:
// `produce` hands each piece to the Put it is given and returns false to give up
// (a Put that returned false has already doomed the write). On any failure the old
// file is left as it was.
bool writeStreamed(const std::string& path, const std::function<bool(const Put&)>& produce);

// Calls `use` with the whole file's bytes, mapped into memory instead of copied when
// the system allows, and valid only during the call; false (and no call) when the file
// cannot be read or holds more than `maxBytes` (`failure` tells which). Meant for stored
// files, which are replaced by rename and never shortened in place while a reader holds
// them.
bool readInPlace(const std::string& path, const std::function<void(std::string_view)>& use,
                 std::size_t maxBytes = kDefaultMaxBytes, ReadFailure* failure = nullptr);

// Creates the folder and any missing parents (mode 0755 less the umask); true when it
// exists as a folder afterwards.
bool makeFolders(const std::string& path);

} // namespace AtomicFile
