// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"
#include "Engine/Analyses/CloneEngine.hpp"
#include "Engine/Analyses/DuplicateEngine.hpp"
#include "Engine/Analyses/SafeScore.hpp"
#include "Engine/Analyses/ScanDiff.hpp"
#include "Engine/Analyses/ScanInsights.hpp"
#include "Engine/Scan/ScanSightings.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/Tree/Models.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The session's heavy work, run on worker threads. Every function is a pure step from
// its arguments (and the disk) to a result the main thread then publishes.
namespace SessionWork {

inline constexpr std::int64_t kGrowthThreshold = 1048576;
// The least space a shared-block group must save to be listed.
inline constexpr std::int64_t kCloneMinSavings = 1048576;

// What a finished tree gives without touching the disk.
struct DerivedTree {
    NodePtr tree;
    SizeMap sizes;   // root, children and grandchildren by path
    ScanStats stats; // duration 0; the session sets it
    std::vector<NodePtr> largest;
    std::vector<NodePtr> emptyFolders;
};
DerivedTree derive(NodePtr tree);

// Everything stored for a completed scan, written together so that it always agrees
// with itself, in order: the root's earlier sizes and the growth against them, the new
// sizes, the last tree with its root, a history point and the history read back, then
// "ostrel.lastScanRoot" and the recents (limit 5) in `defaults`; then the mounted
// volumes.
struct Persisted {
    std::vector<ScanDelta> deltas;
    std::vector<HistoryPoint> history;
    std::vector<VolumeMount> volumes;
};
Persisted persist(const DerivedTree& derived, const std::string& root,
                  const std::string& supportDir, double now, DefaultsStore& defaults);

// The last completed scan as stored, ready to show, in two steps. The first is the costly
// one, the stored tree read, decoded and derived, and needs no setting: nothing when no
// tree is stored.
struct LoadedTree {
    DerivedTree derived;
    std::optional<std::string> storedRoot; // as stored with the tree
};
std::optional<LoadedTree> loadLastMap(const std::string& supportDir);

// The second reads the small files of its root. The root is the one stored with the tree;
// a tree stored without one takes `lastScanRoot` when that names the tree's own folder,
// else the tree's path.
struct Restored {
    DerivedTree derived;
    std::string root;
    std::vector<ScanDelta> deltas;
    std::vector<HistoryPoint> history;
};
std::optional<Restored> restore(std::optional<LoadedTree> loaded, const std::string& supportDir,
                                const std::optional<std::string>& lastScanRoot);

// The most broken links and cloud items the after-scan looks list.
inline constexpr std::int64_t kLinkLimit = 200;
inline constexpr std::int64_t kCloudLimit = 200;

// What a scan gathers for the after-scan looks (ScanSightings), their limits set; the scan
// of the session fills it.
ScanSightings::Found wantedSightings();

// The five second looks after a completed scan.
struct Analyses {
    std::vector<DuplicateGroup> duplicates;
    std::vector<DeadLink> deadLinks;
    std::vector<CloudItem> cloudItems;
    std::vector<ShareGroup> cloneGroups;
    std::vector<SafeItem> safeItems;
    bool stopped = false; // cancelled part-way: not to be published
};
// `sightings`, when given, is what the scan of `root` gathered, so that the looks walk
// only what it passed over. Stops as soon as `isCancelled`, asked for every entry a look
// meets and every file it reads, says so.
Analyses analyse(const DiskNode& tree, const std::string& root, const std::string& home,
                 const ScanSightings::Found* sightings = nullptr,
                 const std::function<bool()>& isCancelled = {});
// The folder the safe-to-remove scores look at: the home folder when the root is it or
// lies below it, else the root.
std::string safeScoreScope(const std::string& root, const std::string& home);

// Rows of the map's root against a fresh scan of `rightPath`.
std::vector<FolderCompareRow> compareWithFolder(const DiskNode& left, const std::string& rightPath);

} // namespace SessionWork
