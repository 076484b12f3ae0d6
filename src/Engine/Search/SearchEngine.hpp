// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/FileKind.hpp"
#include "Engine/Tree/Models.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The filters of one search; an absent field restricts nothing.
struct SearchFilter {
    std::optional<FileKind> kind;
    std::optional<std::int64_t> minBytes; // allocated bytes, at least
    std::optional<std::int64_t> days;     // modified within days * 86,400 s, or no date
    bool isEmpty() const { return !kind && !minBytes && !days; }
};

// Finds files and folders below a folder by name, size, age and kind. Stateless; any
// thread; concurrent calls are independent. Reads the file system, changes nothing.
namespace SearchEngine {

inline constexpr std::size_t kMaxHits = 80;
inline constexpr std::size_t kMaxExamined = 120; // listed paths looked at, at most
inline constexpr double kTimeoutSeconds = 15;

// The metadata index's query tool as the argument lists below address it.
inline constexpr const char* kIndexTool = "/usr/bin/mdfind";

// Stands in for the index: called with kIndexTool and the arguments, gives the paths found,
// one per line, or throws. An error is never a partial list.
using Runner =
    std::function<std::string(const std::string& tool, const std::vector<std::string>& arguments)>;

// The query without double quotes, apostrophes, backticks, dollar signs and backslashes,
// trimmed of white space and line breaks at both ends; inner spaces stay.
std::string sanitized(std::string_view query);

// The index's arguments: "-onlyin", scope, "-name", the sanitised query; for an empty
// query with a filter "-onlyin", scope, "kMDItemFSSize >= 0"; nothing to run otherwise.
std::optional<std::vector<std::string>>
arguments(const std::string& sanitizedQuery, const std::string& scope, const SearchFilter& filter);

// At most kMaxHits hits in listing order, taken from the first kMaxExamined paths listed,
// each kept when it passes the filter (size, then age, then kind). A listed path that is
// gone counts as a file of 0 bytes with no date. Never throws: every failure gives [].
//
// Without `run` the paths come from SearchWalk, which applies the filter as it walks (so
// the paths examined are matches already) and gives up after kTimeoutSeconds with what it
// found; setting `abandoned` stops it early, for a caller that no longer wants the answer.
std::vector<SearchHit> search(const std::string& query, const std::string& scope,
                              const SearchFilter& filter, const Runner& run = {},
                              const std::atomic<bool>* abandoned = nullptr);

} // namespace SearchEngine
