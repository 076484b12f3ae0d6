// SPDX-License-Identifier: MIT
#pragma once

#include "DiskNode.hpp"

#include <cstdint>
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

namespace BigWinsEngine {

inline constexpr std::int64_t kLargeBytes = 52428800;
inline constexpr std::int64_t kIdleSeconds = 2592000;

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
// since 1970, the current time when absent), largest first.
std::vector<LargeOldFile> largeOld(const std::string& scope,
                                   std::optional<double> now = std::nullopt);
// Local snapshots of the startup disk: this platform keeps none.
std::int64_t localSnapshotCount();

} // namespace BigWinsEngine
