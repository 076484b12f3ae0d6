// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/DiskScanner.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

// The callbacks of one scan, sent as one sequential walk sends them (the start, each entry's
// count, cancellation, skips, top-level changes, the 1500-entry steps and the end): the entry
// count, the current top-level name and the set of finished top-level names, told entry by entry
// for the top level and subtree by subtree below it. Used only on the thread that called
// DiskScanner::scan; the callbacks run there.
class ScanProgress {
public:
    // `topCount`: the number of names in the root's listing, at least 1.
    ScanProgress(const DiskScanner::ScanOptions& options, std::size_t topCount);

    void start(); // percent 0

    // Steps 5.1 and 5.2 for one top-level entry: counts it and asks isCancelled; false
    // (after "Cancelled") when the walk is cancelled.
    bool enter();
    // A top-level entry skipped by the skip tests joins the finished set.
    void skipTop(std::size_t index);
    // The top-level change and the 1500-entry step for a top-level entry that passed the tests.
    void reachTop(std::size_t index, std::string_view name);
    // Step 5.10: a top-level name skipped because the root is "/".
    void skipRootOnly(std::size_t index);
    // The `count` entries enumerated below the current top-level entry, of which those at
    // the positions `skips` (1 = the first below it, sorted) are links or skipped: the
    // texts of the 1500-entry steps, isCancelled asked at each. False when cancelled.
    bool below(std::uint64_t count, const std::vector<std::uint64_t>& skips);

    // isCancelled while the calling thread waits; sends "Cancelled" when it holds.
    bool pollCancelled();

    // Step 6. A cancelled walk never reports 1.0 after "Cancelled".
    void end(bool cancelled);

private:
    void join(std::size_t index, bool allowWhole = true);
    double fraction() const;
    void send(std::string_view text) const;
    void sendStep() const;

    const DiskScanner::ScanOptions& options_;
    std::size_t topCount_;
    std::vector<bool> finished_;
    std::size_t finishedCount_ = 0;
    std::uint64_t entries_ = 0;
    std::size_t current_ = SIZE_MAX;
    std::string_view currentName_; // kept by the walker for the whole scan
};
