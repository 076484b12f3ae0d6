// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// How the reclaim list counts and moves candidates that overlap: a cache place measured on
// its own may also lie inside a build-artefact folder of the scan, or a large idle file
// inside a cache place. Each byte is counted once, and a move takes a folder whole rather
// than what lies inside it. Paths are absolute, without trailing "/". Pure; any thread.
namespace ReclaimSelection {

struct Candidate {
    std::string path;
    std::int64_t bytes = 0;
};

// The sum over the distinct paths (each with the size it has first in the list), leaving
// out every path that lies inside another path of the list ("/a/bc" does not lie inside
// "/a/b").
std::int64_t countedBytes(const std::vector<Candidate>& candidates);

// The paths that lie inside no other path of `paths`, in ascending order.
std::vector<std::string> outermost(const std::set<std::string>& paths);

} // namespace ReclaimSelection
