// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Analyses/ScanDiff.hpp"
#include "Engine/Scan/BloatFilter.hpp"
#include "Engine/Store/DefaultsStore.hpp"
#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One completed scan of a root; `at` (seconds since 1970) is also its identity.
struct HistoryPoint {
    double at = 0;
    std::int64_t bytes = 0;
    std::int64_t files = 0;
    friend bool operator==(const HistoryPoint&, const HistoryPoint&) = default;
};
MERVANE_HASH_FIELDS(HistoryPoint, v.at, v.bytes, v.files);

// What is remembered from one run to the next. Files live in a support folder (the
// application's is supportDir()); every call takes the folder so tests can use their
// own. Failures read as empty and are never reported; writes are atomic and a failed
// write leaves the old file.
namespace ScanStore {

inline constexpr std::size_t kHistoryLimit = 60;
inline constexpr std::size_t kPinLimit = 8;

// $XDG_DATA_HOME/Ostrel. Not created here: the first write makes it, so a run that
// never completes a scan leaves no folder behind (and no empty one for a scan to list).
std::string supportDir();

// The per-root part of "sizes" + key + ".json" and "history" + key + ".json": the root
// with "/" replaced by "_", made unique and short enough for a file name where needed.
// A root holding "_" or "%" has those escaped ("%5F", "%25"); a key longer than 232
// bytes keeps a readable start, then "%+" and 32 hex digits of the root's SHA-256.
std::string rootKey(const std::string& root);

// Paths keep their exact bytes (see JsonWriter::appendBytes).
SizeMap loadSizes(const std::string& root, const std::string& folder);
bool saveSizes(const SizeMap& sizes, const std::string& root, const std::string& folder);
std::vector<HistoryPoint> loadHistory(const std::string& root, const std::string& folder);
// Appends and keeps the last 60 points. A file that does not decode keeps its readable
// points; one with none (or that cannot be read) is left alone and false comes back.
bool appendHistory(const HistoryPoint& point, const std::string& root, const std::string& folder);
// "last-tree.json": the tree and, when given, the root text its scan was started with,
// in one file, so the two always agree. Names keep their exact bytes.
bool saveLastTree(const DiskNode& tree, const std::string& folder,
                  const std::optional<std::string>& root = std::nullopt);
std::optional<DiskNode> loadLastTree(const std::string& folder);

struct LastScan {
    DiskNode tree;
    std::optional<std::string> root; // absent in files written without it
};
std::optional<LastScan> loadLastScan(const std::string& folder);

// The stored state of one bloat filter under "ostrel.filters".
struct SavedFilter {
    std::string id;
    bool enabled = false;
    bool skipScan = false;
    friend bool operator==(const SavedFilter&, const SavedFilter&) = default;
};

// The filters with their stored switches; unchanged when nothing readable is stored.
// Of several stored entries with one id, the last decides.
std::vector<BloatFilter> applySavedFilters(std::vector<BloatFilter> filters,
                                           const DefaultsStore& defaults);
void saveFilters(const std::vector<BloatFilter>& filters, DefaultsStore& defaults);
// Adds the path first or removes it; at most 8 pins; returns the new list.
std::vector<std::string> togglePin(const std::string& path, DefaultsStore& defaults);
// Puts the path first in "ostrel.recents", once, keeping at most `limit` entries.
void pushRecent(const std::string& path, DefaultsStore& defaults, std::int64_t limit);

} // namespace ScanStore
