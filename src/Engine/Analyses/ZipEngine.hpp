// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Packs files and folders into one zip archive with the system's zip tool.
namespace ZipEngine {

// "Mervane-yyyy-MM-dd-HHmm.zip" in local time.
std::string suggestedName();
// The deepest folder that holds every path's parent folder; "/" for none.
std::string commonParent(const std::vector<std::string>& paths);
// True when the archive of `paths` (relative to their common parent) now stands at `to`
// and holds everything below them: symbolic links are archived as links, never followed,
// and a folder that cannot be listed (which zip would skip) fails the whole archive, as
// does a file zip cannot read. The archive is written under a temporary name beside `to`
// and renamed over it only on success, so a failure leaves what was there; a folder at
// `to` is refused.
bool archive(const std::vector<std::string>& paths, const std::string& to);

} // namespace ZipEngine
