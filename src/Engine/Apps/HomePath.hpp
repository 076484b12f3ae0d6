// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// Whether a path the uninstaller may move lies in the user's home folder, by what it is
// on disk rather than by its text: "~/../x" or a folder of home that is a symbolic link
// to elsewhere is outside. Reads the file system at each call; any thread.
namespace HomePath {

// `path` with its folder resolved (realpath) and its last component appended as written,
// the final link not followed: present only when that lies strictly below the resolved
// `home`. Nothing when the folder cannot be resolved, the last component is "." or "..",
// or the home folder resolves to "/" (a home that would hold the whole machine).
std::optional<std::string> resolvedBelow(const std::string& path, const std::string& home);

// The resolved home folder; empty when it cannot be resolved or is "/".
std::string resolvedHome(const std::string& home);

} // namespace HomePath
