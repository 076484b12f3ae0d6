// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

// Whether the running application may read the locations a privacy protection guards.
// Probes are short synchronous file-system calls; main thread.
namespace FullDiskAccess {

// The five protected locations probed, in order, under `home`: the user's and the
// system's privacy databases, the Mail and Messages folders, a Safari file.
std::vector<std::string> probePaths(const std::string& home);

// True when `path` exists and can be read: a folder that can be listed (empty or not), a
// file that opens for reading. Every failure is false; nothing is reported.
bool canAccess(const std::string& path);

// True at the first path `check` accepts, trying no further; false when none is.
bool anyReadable(const std::vector<std::string>& paths,
                 const std::function<bool(const std::string&)>& check = canAccess);

// Whether access is in force. This platform guards no location beyond the user's own
// permissions, which every scan already meets, so the answer is always true; a platform
// with such a guard answers anyReadable(probePaths(home)).
bool isGranted();

} // namespace FullDiskAccess
