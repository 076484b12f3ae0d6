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

enum class Outcome {
    archived,
    failed,     // nothing to archive, a refused destination, the tool failing, ...
    leftOut,    // a source lies outside the common parent once links are resolved
    unreadable, // a folder among the sources cannot be listed
    incomplete, // the archive the tool wrote lacks an entry (or holds one too many)
};
struct Result {
    Outcome outcome = Outcome::failed;
    // leftOut: the source's path; unreadable: the folder's name in the archive;
    // incomplete: the first entry the archive lacks, as named in it (empty when it lacks
    // none but holds more than the walk found).
    std::string detail;
    explicit operator bool() const { return outcome == Outcome::archived; }
};

// Archives `paths` (relative to their common parent) at `to`. It counts as archived only
// when the archive's own listing holds exactly what a walk of the sources made before the
// tool ran found: every source, and everything below each folder, symbolic links as links
// (never followed). Anything less fails it: a source the archive cannot hold (its folder
// is a link leading elsewhere), a folder that cannot be listed, an entry the tool left out
// (a folder it may list but not enter, a pipe), a file it could not read. The archive is
// written under a temporary name beside `to` and renamed over it only on success, so a
// failure removes only what this run wrote and leaves what was there; a folder at `to` is
// refused. Blocks while the tool runs (up to 180 seconds); any thread.
Result archive(const std::vector<std::string>& paths, const std::string& to);

} // namespace ZipEngine
