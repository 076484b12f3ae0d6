// SPDX-License-Identifier: MIT
#include "App/Session/SessionWork.hpp"

#include "Engine/Analyses/BigWinsEngine.hpp"
#include "Engine/Analyses/QuorInsights.hpp"
#include "Engine/Analyses/VolumeEngine.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/PathResolve.hpp"

#include <future>

namespace SessionWork {

namespace {

// Each raw pointer into tree becomes a NodePtr through nodeIn, so the results keep the tree alive.
std::vector<NodePtr> wrap(const NodePtr& tree, const std::vector<const DiskNode*>& nodes) {
    std::vector<NodePtr> result;
    result.reserve(nodes.size());
    for (const DiskNode* node : nodes)
        result.push_back(nodeIn(tree, *node));
    return result;
}

} // namespace

// Two walks run on their own threads while this thread flattens the sizes and computes the stats.
DerivedTree derive(NodePtr tree) {
    // Independent walks of one read-only tree: run them side by side.
    auto largest =
        std::async(std::launch::async, [&] { return ScanInsights::largestFiles(*tree, 80); });
    auto empty =
        std::async(std::launch::async, [&] { return ScanInsights::emptyFolders(*tree, 200); });
    DerivedTree derived;
    derived.sizes = ScanDiff::flatten(*tree, 0, 2);
    derived.stats = ScanInsights::stats(*tree, 0);
    // Both futures are joined here, before tree is moved out. The async lambdas capture tree by
    // reference and would otherwise read a moved-from pointer.
    derived.largest = wrap(tree, largest.get());
    derived.emptyFolders = wrap(tree, empty.get());
    derived.tree = std::move(tree);
    return derived;
}

Persisted persist(const DerivedTree& derived, const std::string& root,
                  const std::string& supportDir, double now, DefaultsStore& defaults) {
    Persisted result;
    // The earlier sizes must be read before saveSizes overwrites them. In the reverse order, the
    // new sizes would be compared with themselves and no growth would be found.
    const SizeMap older = ScanStore::loadSizes(root, supportDir);
    result.deltas = ScanDiff::compare(older, derived.sizes, kGrowthThreshold);
    ScanStore::saveSizes(derived.sizes, root, supportDir);
    ScanStore::saveLastTree(*derived.tree, supportDir, root);
    ScanStore::appendHistory(HistoryPoint{now, derived.tree->size, derived.stats.files}, root,
                             supportDir);
    // The history is read back after the append, so it includes this scan's point.
    result.history = ScanStore::loadHistory(root, supportDir);
    defaults.setValue("ostrel.lastScanRoot", root);
    ScanStore::pushRecent(root, defaults, 5);
    result.volumes = VolumeEngine::list();
    return result;
}

std::optional<LoadedTree> loadLastMap(const std::string& supportDir) {
    auto scan = ScanStore::loadLastScan(supportDir);
    if (!scan) return std::nullopt;
    return LoadedTree{derive(shareTree(std::move(scan->tree))), std::move(scan->root)};
}

std::optional<Restored> restore(std::optional<LoadedTree> loaded, const std::string& supportDir,
                                const std::optional<std::string>& lastScanRoot) {
    if (!loaded) return std::nullopt;
    Restored restored;
    restored.derived = std::move(loaded->derived);
    const std::string& treePath = restored.derived.tree->path;
    // resolvingSymlinks lets a last root given through a link match the tree's resolved path.
    if (loaded->storedRoot)
        restored.root = *loaded->storedRoot;
    else if (lastScanRoot && PathResolve::resolvingSymlinks(*lastScanRoot) == treePath)
        restored.root = *lastScanRoot;
    else
        restored.root = treePath;
    restored.deltas = ScanDiff::compare(ScanStore::loadSizes(restored.root, supportDir),
                                        restored.derived.sizes, kGrowthThreshold);
    restored.history = ScanStore::loadHistory(restored.root, supportDir);
    return restored;
}

// This is a prefix check with a separator test. With home /home/u, the root /home/u/docs gives
// /home/u, while /home/ux gives itself, because the character after the prefix is x, not /. A home
// of / takes every longer absolute root.
std::string safeScoreScope(const std::string& root, const std::string& home) {
    const bool underHome =
        root == home || (root.size() > home.size() && root.compare(0, home.size(), home) == 0 &&
                         (home == "/" || root[home.size()] == '/'));
    return underHome ? home : root;
}

ScanSightings::Found wantedSightings() {
    ScanSightings::Found wanted;
    wanted.linkLimit = kLinkLimit;
    wanted.largeLimit = static_cast<std::int64_t>(BigWinsEngine::kMaxListed);
    wanted.largeBytes = BigWinsEngine::kLargeBytes;
    return wanted;
}

Analyses analyse(const DiskNode& tree, const std::string& root, const std::string& home,
                 const ScanSightings::Found* sightings, const std::function<bool()>& isCancelled) {
    Analyses result;
    // A missing callback means the work is never cancelled.
    const auto stopped = [&] { return isCancelled && isCancelled(); };
    const std::string scope = safeScoreScope(root, home);
    // Duplicates always run. Each later look starts only if no cancel has been seen, and stopped
    // is sampled once more at the end so a cancel during the last look is still reported.
    result.duplicates = DuplicateEngine::groups(tree, DuplicateEngine::kMinBytes, {}, isCancelled);
    if (!stopped())
        result.deadLinks = sightings
                               ? QuorInsights::deadLinks(*sightings, root, kLinkLimit, isCancelled)
                               : QuorInsights::deadLinks(root, kLinkLimit, isCancelled);
    if (!stopped()) {
        result.cloudItems = QuorInsights::offloaded(root, kCloudLimit);
        result.cloneGroups = CloneEngine::groups(CloneEngine::collect(tree, 400), kCloneMinSavings);
    }
    if (!stopped())
        result.safeItems = SafeScore::rank(
            sightings ? BigWinsEngine::largeOld(*sightings, scope, std::nullopt, isCancelled)
                      : BigWinsEngine::largeOld(scope, std::nullopt, isCancelled));
    result.stopped = stopped();
    return result;
}

std::vector<FolderCompareRow> compareWithFolder(const DiskNode& left,
                                                const std::string& rightPath) {
    // The right side is scanned fresh with default options. Both trees are flattened relative to
    // their own roots at depths 0 to 2, so entries with the same relative path line up.
    const DiskNode right = DiskScanner::scan(rightPath);
    return ScanDiff::compareFolders(ScanDiff::flattenRelative(left, left.path, 0, 2),
                                    ScanDiff::flattenRelative(right, rightPath, 0, 2),
                                    kGrowthThreshold);
}

} // namespace SessionWork
