// SPDX-License-Identifier: MIT
#include "Engine/Analyses/BigWinsEngine.hpp"

#include "Engine/Scan/DeepWalk.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <algorithm>
#include <chrono>

namespace BigWinsEngine {

namespace {

// Artifact folders below this size are neither listed nor descended into.
constexpr std::int64_t kMinWinBytes = 1048576;
// Wall-clock cap on one large-file search, counted from when the search object is built.
constexpr std::chrono::seconds kSearchBudget{20};

// Only folders are looked at: one whose exact name is in the artifact table is listed when big
// enough and never entered, so an artifact nested inside another is not counted twice; every other
// folder is searched recursively.
void walk(const DiskNode& node, std::vector<TreeWin>& wins) {
    const auto& table = artifactDirs();
    for (const DiskNode& child : node.children) {
        if (!child.isDir) continue;
        if (const auto row = table.find(child.name); row != table.end()) {
            if (child.size >= kMinWinBytes)
                wins.push_back(TreeWin{child.path, child.name, child.size, row->second.category,
                                       row->second.note});
            continue;
        }
        walk(child, wins);
    }
}

// The search for regular files of at least kLargeBytes (logical size) below a scope, in
// walk order: the walk of the scope's own file system, or the entries a scan of it passed
// over, sharing one list, one budget and one cancellation.
class LargeSearch {
public:
    // The scope and the home trash are both resolved through symlinks, so the equality tests
    // against the scan's recorded root and against walked paths compare resolved forms.
    LargeSearch(const std::string& root, const std::function<bool()>& isCancelled)
        : root_(PathResolve::resolvingSymlinks(root))
        , homeTrash_(PathResolve::resolvingSymlinks(UserDirs::homeTrash()))
        , isCancelled_(isCancelled)
        , deadline_(std::chrono::steady_clock::now() + kSearchBudget) {
        struct stat info {};
        // The device is recorded only when the resolved scope is itself a directory; otherwise
        // found() stays false, no walk runs and the result is an empty list.
        if (::lstat(root_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) device_ = info.st_dev;
    }

    const std::string& root() const { return root_; }
    bool found() const { return device_.has_value(); }
    // Checked before each walked entry and each sighting: the list is full, the caller cancelled,
    // or the budget ran out.
    bool done() const {
        return paths_.size() >= kMaxListed || (isCancelled_ && isCancelled_()) ||
               std::chrono::steady_clock::now() >= deadline_;
    }

    // Everything below `folder`.
    void walkBelow(const std::string& folder) {
        DeepWalk::walk(folder, [&](const DeepWalk::Entry& entry) {
            if (done()) return DeepWalk::Next::stop;
            // Entries the walk could not stat are skipped rather than guessed at.
            return entry.info ? visit(*entry.info, entry.path, entry.name) : DeepWalk::Next::skip;
        });
    }

    // One entry a scan passed over, as the walk would have met it.
    void lookAt(const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return;
        // A gap that is a large file is listed by visit itself; one that is an enterable folder is
        // then walked in full.
        if (visit(info, path, PathResolve::lastComponent(path)) == DeepWalk::Next::descend)
            walkBelow(path);
    }

    // Takes a path the scan already judged large, with no size check or stat here; largeOldAmong
    // stats it later.
    void add(const std::string& path) { paths_.push_back(path); }
    std::vector<std::string> take() { return std::move(paths_); }

private:
    DeepWalk::Next visit(const struct stat& info, const std::string& path, std::string_view name) {
        // A folder is entered only on the scope's device, and never when its name is one the
        // scanner skips, a volume trash, or the home trash itself. Because lstat is used, a
        // symlink is neither a folder nor a regular file and is skipped.
        if (S_ISDIR(info.st_mode)) {
            const bool enter = device_ && info.st_dev == *device_ &&
                               !DiskScanner::skipNames().count(std::string(name)) &&
                               !DiskScanner::isVolumeTrashName(name) && path != homeTrash_;
            return enter ? DeepWalk::Next::descend : DeepWalk::Next::skip;
        }
        // Selection uses logical size, while the bytes reported for each file are its allocated
        // bytes.
        if (S_ISREG(info.st_mode) && info.st_size >= kLargeBytes) {
            paths_.push_back(path);
            // Only the first kMaxListed are ever examined.
            if (paths_.size() >= kMaxListed) return DeepWalk::Next::stop;
        }
        return DeepWalk::Next::skip;
    }

    std::string root_;
    std::string homeTrash_;
    // Held by reference, so the caller's function must outlive the search.
    const std::function<bool()>& isCancelled_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<dev_t> device_; // the scope's, when it is a folder
    std::vector<std::string> paths_;
};

// Milliseconds since 1970, truncated toward zero.
std::int64_t millisecondsOf(const struct timespec& time) {
    std::int64_t ms = static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    // The nanoseconds are never negative, so before 1970 the sum floors; this step moves it toward
    // zero. Worked: tv_sec -1, tv_nsec 999999999 gives -1000 + 999 = -1, then 0; tv_sec 1, tv_nsec
    // 1999999 gives 1001.
    if (time.tv_sec < 0 && time.tv_nsec % 1000000 != 0) ++ms;
    return ms;
}

// The default for now: seconds since 1970, fraction included.
double currentSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

const std::map<std::string, ArtifactKind>& artifactDirs() {
    static const std::map<std::string, ArtifactKind> table{
        {"node_modules", {"node_modules", "Restored by npm/yarn/pnpm install"}},
        {"__pycache__", {"Python bytecode", "Regenerated automatically by Python"}},
        {".pytest_cache", {"Python bytecode", "Regenerated automatically"}},
        {".venv", {"Python virtualenvs", "Recreated with pip/uv/poetry install"}},
        {"venv", {"Python virtualenvs", "Recreated with pip/uv/poetry install"}},
        {".next", {"Framework build caches", "Rebuilt on next dev/build run"}},
        {".nuxt", {"Framework build caches", "Rebuilt on next dev/build run"}},
        {".output", {"Framework build caches", "Rebuilt on next dev/build run"}},
        {".turbo", {"Framework build caches", "Rebuilt on next dev/build run"}},
        {".angular", {"Framework build caches", "Rebuilt on next dev/build run"}},
        {".parcel-cache", {"Framework build caches", "Rebuilt on next dev/build run"}},
        {".dart_tool", {"Dart/Flutter artifacts", "Rebuilt by flutter/dart tooling"}},
        {".gradle", {"Gradle project caches", "Rebuilt on next Gradle build"}},
        {".stack-work", {"Haskell artifacts", "Rebuilt by stack"}},
        {"zig-cache", {"Zig artifacts", "Rebuilt by zig"}},
        {"zig-out", {"Zig artifacts", "Rebuilt by zig"}},
        {".terraform", {"Terraform providers", "Restored by terraform init"}},
        {"Pods", {"CocoaPods (in projects)", "Restored by pod install"}},
        {"DerivedData", {"Xcode DerivedData (in projects)", "Rebuilt automatically by Xcode"}},
    };
    return table;
}

const std::vector<std::string>& thinArguments() {
    static const std::vector<std::string> arguments{"thinlocalsnapshots", "/", "21474836480", "4"};
    return arguments;
}

std::vector<TreeWin> findTreeWins(const DiskNode& root) {
    std::vector<TreeWin> wins;
    walk(root, wins);
    // Biggest first; the stable sort keeps walk order among equal sizes.
    std::stable_sort(wins.begin(), wins.end(),
                     [](const TreeWin& a, const TreeWin& b) { return a.bytes > b.bytes; });
    return wins;
}

std::vector<LargeOldFile> largeOld(const std::string& scope, std::optional<double> now,
                                   const std::function<bool()>& isCancelled) {
    LargeSearch search(scope, isCancelled);
    if (search.found()) search.walkBelow(search.root());
    return largeOldAmong(search.take(), now.value_or(currentSeconds()));
}

std::vector<LargeOldFile> largeOld(const ScanSightings::Found& found, const std::string& scope,
                                   std::optional<double> now,
                                   const std::function<bool()>& isCancelled) {
    LargeSearch search(scope, isCancelled);
    // Sightings are reused only when the scan finished, recorded at least as many large files as
    // this search keeps, used the same size threshold, and started at the same resolved root;
    // otherwise the scope is walked afresh.
    if (!found.complete || found.largeLimit < static_cast<std::int64_t>(kMaxListed) ||
        found.largeBytes != kLargeBytes || search.root() != found.rootPath)
        return largeOld(scope, now, isCancelled);
    if (search.found()) {
        // Sightings are taken in recorded order: large files go straight on the list, and gaps are
        // examined as the walk would have met them.
        for (const ScanSightings::Sighting& sighting : found.sightings) {
            if (search.done()) break;
            if (sighting.what & ScanSightings::kLargeFile)
                search.add(sighting.path);
            else if (sighting.what & ScanSightings::kLargeGap)
                search.lookAt(sighting.path);
        }
    }
    return largeOldAmong(search.take(), now.value_or(currentSeconds()));
}

std::vector<LargeOldFile> largeOldAmong(const std::vector<std::string>& listed, double now) {
    // A file is kept only when modified strictly before now minus kIdleSeconds; a NaN now makes
    // the test fail for every file, so none is kept.
    const double cutoff = now - static_cast<double>(kIdleSeconds);
    std::vector<LargeOldFile> files;
    // At most kMaxListed paths are stat'ed, even when the caller passes more.
    const std::size_t count = std::min(listed.size(), kMaxListed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& path = listed[i];
        struct stat info {};
        // Paths that vanished or can no longer be stat'ed since they were listed are dropped
        // without notice.
        if (::lstat(path.c_str(), &info) != 0) continue;
        const double mtime = static_cast<double>(info.st_mtim.tv_sec) +
                             static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
        if (!(mtime < cutoff)) continue;
        const std::string name = PathResolve::lastComponent(path);
        files.push_back(
            LargeOldFile{name, path, DiskScanner::allocatedBytes(path, &info),
                         std::string(FileKinds::rawText(FileKindRules::classify(name, false))),
                         millisecondsOf(info.st_mtim)});
    }
    // Largest allocation first; equal sizes keep listing order.
    std::stable_sort(files.begin(), files.end(), [](const LargeOldFile& a, const LargeOldFile& b) {
        return a.bytes > b.bytes;
    });
    return files;
}

std::int64_t localSnapshotCount() {
    return 0; // no local snapshots on this platform
}

} // namespace BigWinsEngine
