// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/DirReader.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// A depth-first walk below one folder, each folder opened relative to its parent's
// descriptor so that no symbolic link is ever followed and paths of any length work.
// Pre-order: a folder's entry is visited before its contents. The order among siblings
// is the file system's. One path buffer serves the whole walk. Stateless; any thread.
namespace DeepWalk {

// Folders nested deeper than this are visited but not entered, which bounds the number of
// descriptors (and listing buffers) one walk holds open.
inline constexpr int kMaxOpenDepth = 256;

enum class Next { skip, descend, stop };

// Whether each entry is looked at with lstat before its visit, or known only by the type
// its folder's listing gives (the visit may look itself, through folderFd).
enum class Look { lstat, listing };

struct Entry {
    const std::string& path; // the folder's path + "/" + name; valid during the call
    std::string_view name;   // NUL-terminated
    const struct stat* info; // lstat of the entry; null when it could not be read or not asked
    int depth;               // 1 for the folder's direct children
    int folderFd;            // the open folder that holds the entry, during the call
    DirReader::Type type;    // from the listing (Unknown when it does not say), or from info
};

// Calls `visit` for every entry below `folder`. Only a directory whose visit returns
// `descend` is entered (a folder that cannot be opened is passed over); `stop` ends the
// walk. False when `folder` itself cannot be opened as a folder.
bool walk(const std::string& folder, const std::function<Next(const Entry&)>& visit,
          Look look = Look::lstat);

} // namespace DeepWalk
