// SPDX-License-Identifier: MIT
#include "App/Session/WithheldPaths.hpp"

#include "Engine/System/OwnFolders.hpp"

#include <algorithm>

namespace {

// Lets keep() read the path of a node through its pointer and the path member of any other record.
const std::string& pathOf(const NodePtr& node) {
    return node->path;
}
template <typename T> const std::string& pathOf(const T& record) {
    return record.path;
}

} // namespace

WithheldPaths::WithheldPaths(std::vector<std::string> ownFolders)
    : own_(std::move(ownFolders)) {}

// An empty path is refused. A path recorded already keeps its first scan number, because emplace
// does not overwrite, and the call answers false.
bool WithheldPaths::addMoved(const std::string& path, std::int64_t scan) {
    return !path.empty() && moved_.emplace(path, scan).second;
}

bool WithheldPaths::removeMoved(const std::string& path) {
    return moved_.erase(path) > 0;
}

// Drops entries whose scan number is strictly below `scan`: with moves recorded at scans 3 and 5,
// forgetMovedBefore(5) forgets only the first.
bool WithheldPaths::forgetMovedBefore(std::int64_t scan) {
    return std::erase_if(moved_, [&](const auto& entry) { return entry.second < scan; }) > 0;
}

bool WithheldPaths::holds(const std::string& path) const {
    if (OwnFolders::touches(path, own_)) return true;
    if (moved_.empty() || path.empty()) return false;
    // The path itself, then each folder above it.
    std::size_t end = path.size();
    // Trace for "/a/b": "/a/b" is looked up, then "/a", then the slash at index 0 ends the walk
    // with a lookup of "/". A relative "a/b" stops after "a", since no slash is left.
    while (true) {
        if (moved_.count(path.substr(0, end))) return true;
        const std::size_t slash = path.rfind('/', end - 1);
        if (slash == std::string::npos) return false;
        if (slash == 0) return moved_.count("/") > 0;
        end = slash;
    }
}

// Copies the entries that are not withheld, in their order; reserving the input's size avoids
// reallocation while pushing.
template <typename T> std::vector<T> WithheldPaths::keep(const std::vector<T>& list) const {
    std::vector<T> kept;
    kept.reserve(list.size());
    for (const T& entry : list)
        if (!holds(pathOf(entry))) kept.push_back(entry);
    return kept;
}

std::vector<NodePtr> WithheldPaths::without(const std::vector<NodePtr>& nodes) const {
    return keep(nodes);
}
std::vector<ScanDelta> WithheldPaths::without(const std::vector<ScanDelta>& deltas) const {
    return keep(deltas);
}
std::vector<ReclaimItem> WithheldPaths::without(const std::vector<ReclaimItem>& items) const {
    return keep(items);
}
std::vector<TreeWin> WithheldPaths::without(const std::vector<TreeWin>& wins) const {
    return keep(wins);
}
std::vector<LargeOldFile> WithheldPaths::without(const std::vector<LargeOldFile>& files) const {
    return keep(files);
}

SessionWork::Analyses WithheldPaths::without(const SessionWork::Analyses& analyses) const {
    SessionWork::Analyses kept;
    for (const DuplicateGroup& group : analyses.duplicates) {
        DuplicateGroup rest = group;
        rest.files = keep(group.files);
        // A group left with one file has no duplicate to offer, so it goes.
        if (rest.files.size() >= 2) kept.duplicates.push_back(std::move(rest));
    }
    // Fewer copies can change which group holds the most.
    std::stable_sort(
        kept.duplicates.begin(), kept.duplicates.end(),
        [](const DuplicateGroup& a, const DuplicateGroup& b) { return a.total() > b.total(); });
    kept.deadLinks = keep(analyses.deadLinks);
    kept.cloudItems = keep(analyses.cloudItems);
    std::vector<ShareRecord> shared;
    bool anyWithheld = false;
    // Every file of every shared-block group goes into one list, since dropping a member can
    // change how the others group.
    for (const ShareGroup& group : analyses.cloneGroups)
        for (const ShareRecord& file : group.files) {
            if (holds(file.path))
                anyWithheld = true;
            else
                shared.push_back(file);
        }
    // When no file was withheld, the groups pass through unchanged instead of being formed again.
    kept.cloneGroups = anyWithheld ? CloneEngine::groups(shared, SessionWork::kCloneMinSavings)
                                   : analyses.cloneGroups;
    kept.safeItems = keep(analyses.safeItems);
    return kept;
}
