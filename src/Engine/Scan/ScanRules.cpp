// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanRules.hpp"

#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/Utf8.hpp"

namespace {

// Only A to Z change; every other byte passes unchanged, including the bytes of UTF-8 sequences.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Whether the ASCII-lowercased tail of `name` equals `ending`. For an ASCII name this is
// exactly Utf8::lowercased(name).ends_with(ending).
bool asciiLowerEndsWith(std::string_view name, std::string_view ending) {
    // The ending is compared as given, so only an all-lowercase ending can match; for example
    // "Photos.APP" with ".app" compares its last four characters, lowered to ".app".
    if (name.size() < ending.size()) return false;
    const std::size_t start = name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (asciiLower(name[start + i]) != ending[i]) return false;
    return true;
}

} // namespace

bool QuorInsights::isExcluded(const std::string& path, const std::vector<std::string>& prefixes) {
    // Each prefix is copied, so dropping its trailing slash leaves the caller's vector unchanged.
    // "/a/b/" becomes "/a/b", which matches "/a/b/c" but not "/a/bc"; "/" becomes empty and then
    // matches any path that starts with "/".
    for (std::string prefix : prefixes) {
        if (prefix.empty()) continue;
        if (prefix.back() == '/') prefix.pop_back();
        if (path == prefix) return true;
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path[prefix.size()] == '/')
            return true;
    }
    return false;
}

ScanRules::ScanRules(const std::string& rootPath, const std::set<std::string>& extraNames,
                     const std::set<std::string>& extraSuffixes,
                     const std::vector<std::string>& extraPrefixes, const std::string& homeTrash)
    : suffixes_(extraSuffixes.begin(), extraSuffixes.end())
    , prefixes_(extraPrefixes)
    , rootIsSlash_(rootPath == "/") {
    // All names are added before any view is taken: growing names_ afterwards could move short
    // strings and leave the views in nameSet_ pointing at old storage.
    names_.assign(DiskScanner::skipNames().begin(), DiskScanner::skipNames().end());
    names_.insert(names_.end(), extraNames.begin(), extraNames.end());
    for (const std::string& name : names_) {
        nameSet_.insert(name);
        // One bit per name length, with lengths of 255 or more sharing bit 255, lets skipsName
        // avoid hashing any name whose length no skip name has.
        nameLengths_.set(std::min<std::size_t>(name.size(), 255));
    }
    // When relativeParts gives nothing or an empty list, trashParts_ stays empty and rootTrashStep
    // returns kNoTrash.
    if (auto parts = DiskScanner::relativeParts(rootPath, homeTrash); parts && !parts->empty())
        trashParts_ = std::move(*parts);
    // The same trailing-slash normalization as isExcluded, done once here for mayExcludeIn.
    for (std::string prefix : extraPrefixes) {
        if (prefix.empty()) continue;
        if (prefix.back() == '/') prefix.pop_back();
        normalizedPrefixes_.push_back(std::move(prefix));
    }
}

bool ScanRules::skipsName(std::string_view name) const {
    if (nameLengths_.test(std::min<std::size_t>(name.size(), 255)) && nameSet_.count(name))
        return true;
    if (DiskScanner::isVolumeTrashName(name)) return true;
    return !suffixes_.empty() && endsWithSuffix(name);
}

bool ScanRules::endsWithSuffix(std::string_view name) const {
    // An ASCII name is folded in place without allocating; any other name is lowercased into a new
    // string through Utf8.
    if (isAscii(name)) {
        for (const std::string& suffix : suffixes_)
            if (asciiLowerEndsWith(name, suffix)) return true;
        return false;
    }
    const std::string lower = Utf8::lowercased(name);
    for (const std::string& suffix : suffixes_)
        if (std::string_view(lower).ends_with(suffix)) return true;
    return false;
}

// folderStep is the index of the next component expected. With parts {"a","b"}, the root gives 0,
// "a" gives 1, and "b" inside it reaches the size, giving kIsTrash. Both negative markers give
// kNoTrash.
int ScanRules::trashStep(int folderStep, std::string_view name) const {
    if (folderStep < 0 || name != trashParts_[static_cast<std::size_t>(folderStep)])
        return kNoTrash;
    const int next = folderStep + 1;
    return static_cast<std::size_t>(next) == trashParts_.size() ? kIsTrash : next;
}

// For example, the folder "/x" gives base "/x/": the prefix "/x/y" starts with base and "/x"
// begins base, so both return true, while "/z" does not.
bool ScanRules::mayExcludeIn(const std::string& folderPath) const {
    // An entry path is the folder's path, "/" and the name. It can equal a prefix or lie
    // below one only when that prefix and the folder's part of the path share a start.
    const std::string base = folderPath == "/" ? "/" : folderPath + "/";
    for (const std::string& prefix : normalizedPrefixes_)
        if (base.starts_with(prefix) || prefix.starts_with(base)) return true;
    return false;
}

bool ScanRules::isExcluded(const std::string& entryPath) const {
    return QuorInsights::isExcluded(entryPath, prefixes_);
}

bool ScanRules::isRootOnly(std::string_view topLevelName) const {
    return rootIsSlash_ && DiskScanner::skipRootNames().count(std::string(topLevelName)) != 0;
}

bool ScanRules::isPackageName(std::string_view name) {
    // None of the endings holds a letter that Utf8::lowercased makes from a non-ASCII
    // scalar, so an ASCII fold of the tail gives its answer for every name.
    return asciiLowerEndsWith(name, ".app") || asciiLowerEndsWith(name, ".photoslibrary") ||
           asciiLowerEndsWith(name, ".sparsebundle");
}

bool ScanRules::isAppName(std::string_view name) {
    return asciiLowerEndsWith(name, ".app");
}
