// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and atomic whole-file writes of stored data.
namespace AtomicFile {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read(const std::string& path);

// Writes `contents` to a temporary file in the destination's folder, flushes it to disk
// and renames it over `path`, so a reader finds either the old file or the new one.
// On any failure the old file is left as it was and false comes back. The new file
// gets mode 0644 less the umask.
bool write(const std::string& path, std::string_view contents);

// Creates the folder and any missing parents (mode 0755 less the umask); true when it
// exists as a folder afterwards.
bool makeFolders(const std::string& path);

} // namespace AtomicFile
