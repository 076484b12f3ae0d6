// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a zip archive says it holds, read from its own central directory (ZIP64 too).
// Stateless; any thread.
namespace ZipListing {

// The entry names in the order of the central directory, each exactly as stored (folders
// end in "/"). Nothing when the file cannot be read, is not a single-part zip archive,
// its directory is damaged, or it lists more than `maxEntries` entries.
std::optional<std::vector<std::string>> names(const std::string& archivePath,
                                              std::size_t maxEntries);

} // namespace ZipListing
