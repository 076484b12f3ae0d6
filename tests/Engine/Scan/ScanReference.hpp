// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/DiskScanner.hpp"

#include <string>
#include <vector>

// A single-threaded walk written from the scanner's rules alone, step by step, over paths (opendir,
// readdir, lstat), to check DiskScanner::scan against. Slow and simple on purpose; paths
// must fit PATH_MAX.
namespace ScanReference {

// One callback of a scan: a progress text, or a percentage.
struct Event {
    bool isText = true;
    std::string text;
    double value = 0;
    friend bool operator==(const Event&, const Event&) = default;
};
std::string describe(const std::vector<Event>& events);

struct Result {
    DiskNode tree;
    std::vector<Event> events;
};

// The reference walk with the options' names, suffixes, prefixes and expandPackages (its
// callbacks are not called: the events are returned). Never cancelled.
Result scan(const std::string& root, const DiskScanner::ScanOptions& options);

// Options whose progress and percent callbacks append to `events`.
DiskScanner::ScanOptions recording(std::vector<Event>& events);

// The tree with every node's children in one order: by size, largest first, then by path;
// a remainder entry stays last. Two scans agree when their canonical trees are equal.
DiskNode canonical(DiskNode node);
// The path of the first node where two trees differ and what differs; empty when equal.
std::string firstDifference(const DiskNode& a, const DiskNode& b);

// Scans `root` with the options' names, suffixes, prefixes and expandPackages and expects
// the reference walk's tree (children of equal size in any order) and its callbacks, one
// by one.
void expectLikeReference(const std::string& root, const DiskScanner::ScanOptions& options = {});

} // namespace ScanReference
