// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/HashCombine.hpp"

#include <set>
#include <string>
#include <utility>
#include <vector>

// One developer-junk filter: `enabled` highlights matching tiles on the map, `skipScan`
// leaves matching entries out of every later scan. Identity: `id`.
struct BloatFilter {
    std::string id;
    std::string name;
    std::vector<std::string> patterns; // entry names, dot suffixes or path fragments
    std::string symbol;
    bool enabled = false;
    bool skipScan = false;

    friend bool operator==(const BloatFilter&, const BloatFilter&) = default;

    // The twelve filters, all switched off; the live list is a copy.
    static const std::vector<BloatFilter>& catalog();

    struct ScanExcludes {
        std::set<std::string> names;    // compared exactly with whole entry names
        std::set<std::string> suffixes; // compared with the end of lowercased names
    };
    // What the filters marked skipScan make the scanner leave out: a pattern of fewer
    // than 9 characters that is "." plus a text without "." is a lowercase suffix; every
    // other pattern is a name, unchanged.
    static ScanExcludes scanExcludes(const std::vector<BloatFilter>& filters);
};

template <> struct std::hash<BloatFilter> {
    std::size_t operator()(const BloatFilter& f) const noexcept {
        std::size_t seed = 0;
        hashCombine(seed, f.id, f.name, f.symbol, f.enabled, f.skipScan);
        for (const std::string& p : f.patterns)
            hashCombine(seed, p);
        return seed;
    }
};
