// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Search/SearchEngine.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// The search's stand-in for a metadata index: one walk of the scope, on the calling thread.
//
// What it lists, as absolute paths below the scope (the scope as given, made absolute):
// - with a name: every folder, regular file and symbolic link whose name contains it
//   without regard to case (NameMatcher);
// - without one: every regular file, and the folders too when the filter asks for the
//   folder or application kind;
// - of those, only what passes the filter (allocated bytes, modification time, and the
//   kind SearchKind gives).
// Order: the folders of the first three levels below the scope breadth first, so shallow
// paths come before deep ones, then each folder of the third level's subtree depth first
// (as fast as a bare listing of the tree); a folder's entries in the order the file
// system lists them. For the application kind, the user's applications folder
// ($XDG_DATA_HOME/applications, when it lies below the scope) is walked too, after the
// folders of the first level, though its path is hidden.
//
// What it never does: follow a symbolic link, leave the scope's file system, enter the
// desktop's trash folders (UserDirs::homeTrash, DiskScanner::isVolumeTrashName) or the
// scanner's skip names, enter or list a hidden entry (a name starting with ".") other than
// on the way to that applications folder, nor list or enter a name holding a line feed or
// that is not UTF-8 (no path through it could be handed back whole).
//
// It stops at `maxPaths` paths, when `budget` has passed, or when `abandoned` is set, and
// gives what it found so far. An unreadable scope or folder lists nothing of its own.
namespace SearchWalk {

struct Request {
    std::string scope;
    std::string name; // empty: the filter alone
    SearchFilter filter;
};

struct Limits {
    std::size_t maxPaths = SearchEngine::kMaxExamined;
    std::chrono::milliseconds budget{static_cast<long>(SearchEngine::kTimeoutSeconds * 1000)};
    const std::atomic<bool>* abandoned = nullptr;
};

std::vector<std::string> find(const Request& request, const Limits& limits = {});

} // namespace SearchWalk
