// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Analyses/BigWinsEngine.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One scored file; identity `path`.
struct SafeItem {
    std::string name;
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t score = 0; // 0-100, higher is safer to remove
    std::string label;      // "Safe to remove", "Review" or "Keep / caution"
    bool caution = false;
    std::string reason; // reasons joined with " · ", or "Neutral"
    friend bool operator==(const SafeItem&, const SafeItem&) = default;
};

MERVANE_HASH_FIELDS(SafeItem, v.name, v.path, v.bytes, v.score, v.label, v.caution, v.reason);

namespace SafeScore {

// `now` is seconds since 1970 (the current time when absent).
SafeItem evaluate(const std::string& path, std::int64_t bytes, const std::string& kind,
                  std::optional<double> mtime, std::optional<double> now = std::nullopt);
// Scores every file, highest first, input order among equals.
std::vector<SafeItem> rank(const std::vector<LargeOldFile>& files,
                           std::optional<double> now = std::nullopt);

} // namespace SafeScore
