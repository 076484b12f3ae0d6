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

constexpr std::int64_t kMinWinBytes = 1048576;
constexpr std::size_t kMaxListed = 80;
constexpr std::chrono::seconds kSearchBudget{20};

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

// Regular files of at least kLargeBytes (logical size) below `scope`, in walk order.
std::vector<std::string> largePaths(const std::string& scope) {
    const std::string root = PathResolve::resolvingSymlinks(scope);
    struct stat rootInfo {};
    if (::lstat(root.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode)) return {};
    const std::string homeTrash = PathResolve::resolvingSymlinks(UserDirs::homeTrash());
    const auto deadline = std::chrono::steady_clock::now() + kSearchBudget;

    std::vector<std::string> found;
    DeepWalk::walk(root, [&](const DeepWalk::Entry& entry) {
        if (std::chrono::steady_clock::now() >= deadline) return DeepWalk::Next::stop;
        if (!entry.info) return DeepWalk::Next::skip;
        const struct stat& info = *entry.info;
        if (S_ISDIR(info.st_mode)) {
            const bool enter = info.st_dev == rootInfo.st_dev &&
                               !DiskScanner::skipNames().count(std::string(entry.name)) &&
                               !DiskScanner::isVolumeTrashName(entry.name) &&
                               entry.path != homeTrash;
            return enter ? DeepWalk::Next::descend : DeepWalk::Next::skip;
        }
        if (S_ISREG(info.st_mode) && info.st_size >= kLargeBytes) {
            found.push_back(entry.path);
            // Only the first kMaxListed are ever examined.
            if (found.size() >= kMaxListed) return DeepWalk::Next::stop;
        }
        return DeepWalk::Next::skip;
    });
    return found;
}

// Milliseconds since 1970, truncated toward zero.
std::int64_t millisecondsOf(const struct timespec& time) {
    std::int64_t ms = static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    if (time.tv_sec < 0 && time.tv_nsec % 1000000 != 0) ++ms;
    return ms;
}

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
    std::stable_sort(wins.begin(), wins.end(),
                     [](const TreeWin& a, const TreeWin& b) { return a.bytes > b.bytes; });
    return wins;
}

std::vector<LargeOldFile> largeOld(const std::string& scope, std::optional<double> now) {
    const std::vector<std::string> listed = largePaths(scope);
    return largeOldAmong(listed, now.value_or(currentSeconds()));
}

std::vector<LargeOldFile> largeOldAmong(const std::vector<std::string>& listed, double now) {
    const double cutoff = now - static_cast<double>(kIdleSeconds);
    std::vector<LargeOldFile> files;
    const std::size_t count = std::min(listed.size(), kMaxListed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& path = listed[i];
        struct stat info {};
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
    std::stable_sort(files.begin(), files.end(), [](const LargeOldFile& a, const LargeOldFile& b) {
        return a.bytes > b.bytes;
    });
    return files;
}

std::int64_t localSnapshotCount() {
    return 0; // no local snapshots on this platform
}

} // namespace BigWinsEngine
