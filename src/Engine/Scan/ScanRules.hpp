// SPDX-License-Identifier: MIT
#pragma once

#include <bitset>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The skip, root-only and package rules of one scan, prepared once
// from the scan's options so that the test of each entry allocates nothing in the common
// case. Read-only after construction: the walk's threads share one instance.
namespace QuorInsights {
// True when `path` equals one of `prefixes` (one trailing "/" ignored, empty ones skipped)
// or lies below it. Exact, case-sensitive; "/" excludes every absolute path.
bool isExcluded(const std::string& path, const std::vector<std::string>& prefixes);
} // namespace QuorInsights

class ScanRules {
public:
    ScanRules(const std::string& rootPath, const std::set<std::string>& extraNames,
              const std::set<std::string>& extraSuffixes,
              const std::vector<std::string>& extraPrefixes, const std::string& homeTrash);
    ScanRules(const ScanRules&) = delete; // the name set views its own strings
    ScanRules& operator=(const ScanRules&) = delete;

    // The skip tests by name, whose order does not change the outcome: the scanner's skip
    // names, this platform's per-mount trash folders (".Trash-" and digits), extraNames
    // (exact) and extraSuffixes (endings of the lowercased name, compared unchanged).
    bool skipsName(std::string_view name) const;

    // The home trash, never entered: its components below the root, matched one folder at
    // a time. kNoTrash marks a folder off the way to it, kIsTrash the trash itself.
    static constexpr int kNoTrash = -1;
    static constexpr int kIsTrash = -2;
    int rootTrashStep() const { return trashParts_.empty() ? kNoTrash : 0; }
    int trashStep(int folderStep, std::string_view name) const;

    // The excluded folders (QuorInsights::isExcluded). mayExcludeIn tells whether any entry
    // directly in the folder whose path is given can be excluded, so that entry paths are
    // built only where needed.
    bool hasPrefixes() const { return !prefixes_.empty(); }
    bool mayExcludeIn(const std::string& folderPath) const;
    bool isExcluded(const std::string& entryPath) const;

    // Step 10: a top-level name skipped because the root is "/".
    bool rootIsSlash() const { return rootIsSlash_; }
    bool isRootOnly(std::string_view topLevelName) const;

    // Step 11: the lowercased name ends with ".app", ".photoslibrary" or ".sparsebundle".
    static bool isPackageName(std::string_view name);
    // The lowercased name ends with ".app".
    static bool isAppName(std::string_view name);

private:
    bool endsWithSuffix(std::string_view name) const;

    std::vector<std::string> names_; // skip names and extraNames, owning the views below
    std::unordered_set<std::string_view> nameSet_;
    std::bitset<256> nameLengths_;
    std::vector<std::string> suffixes_;
    std::vector<std::string> trashParts_;
    const std::vector<std::string>& prefixes_;
    std::vector<std::string> normalizedPrefixes_;
    bool rootIsSlash_;
};
