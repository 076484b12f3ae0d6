// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/ScanSightings.hpp"
#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A build-artefact folder found in the tree.
struct TreeWin {
    std::string path;
    std::string name;
    std::int64_t bytes = 0;
    std::string category;
    std::string note;
    friend bool operator==(const TreeWin&, const TreeWin&) = default;
};

// A file of at least 50 MiB not modified for 30 days.
struct LargeOldFile {
    std::string name;
    std::string path;
    std::int64_t bytes = 0;
    std::string kind; // raw FileKind text, classified as a file by name
    std::int64_t mtimeMs = 0;
    friend bool operator==(const LargeOldFile&, const LargeOldFile&) = default;
};

MERVANE_HASH_FIELDS(TreeWin, v.path, v.name, v.bytes, v.category, v.note);
MERVANE_HASH_FIELDS(LargeOldFile, v.name, v.path, v.bytes, v.kind, v.mtimeMs);

namespace BigWinsEngine {

inline constexpr std::int64_t kLargeBytes = 52428800;
inline constexpr std::int64_t kIdleSeconds = 2592000;
inline constexpr std::size_t kMaxListed = 80; // large files examined

struct ArtifactKind {
    std::string category;
    std::string note;
};
// Folder name (exact) to its category and note; 19 rows.
const std::map<std::string, ArtifactKind>& artifactDirs();
const std::vector<std::string>& thinArguments();

// Artefact folders of at least 1 MiB below the root, largest first; never descended.
std::vector<TreeWin> findTreeWins(const DiskNode& root);
// Files of at least 50 MiB below `scope` idle for 30 days (cut-off from `now`, seconds
// since 1970, the current time when absent), largest first. The files are found by a walk
// of the scope's own file system that never follows links nor enters the trash folders
// and ends after 20 seconds (keeping what it found), at the 80th file found or as soon as
// `isCancelled` (asked for every entry) says so.
std::vector<LargeOldFile> largeOld(const std::string& scope,
                                   std::optional<double> now = std::nullopt,
                                   const std::function<bool()>& isCancelled = {});
// The same from what a scan of `scope` gathered (ScanSightings): the large files it met,
// and the entries it passed over looked at here as the walk would. Walks `scope` itself
// when the scan gathered nothing usable (not complete, or of another folder).
std::vector<LargeOldFile> largeOld(const ScanSightings::Found& found, const std::string& scope,
                                   std::optional<double> now = std::nullopt,
                                   const std::function<bool()>& isCancelled = {});
// The files among `listed` (paths in the order they were found; only the first 80 are
// looked at) last modified strictly before `now` - 30 days, largest first, equal sizes in
// listing order. A path whose properties cannot be read is left out.
std::vector<LargeOldFile> largeOldAmong(const std::vector<std::string>& listed, double now);
// Local snapshots of the startup disk: this platform keeps none.
std::int64_t localSnapshotCount();

} // namespace BigWinsEngine
