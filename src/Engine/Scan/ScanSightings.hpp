// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScanFolder;

// What the looks after a scan need of the entries the scan meets, gathered by the scan's
// own walk so that they need not walk the folder again: symbolic links whose target is
// gone (QuorInsights::deadLinks) and regular files of at least a size
// (BigWinsEngine::largeOld), in the order one sequential pre-order walk meets them. Where
// the scan passes over an entry that a look would still see (a bloat filter's name, an
// excluded folder, a top-level name skipped for "/", a package's contents for the large
// files), a gap stands at its place in the order, for the look to walk itself.
//
// The rules the scan applies for the looks live here, beside those the looks' own walks
// use, so that both agree.
namespace ScanSightings {

// Bits of a sighting: what it is, and which looks must still see a gap.
enum What : std::uint8_t {
    kBrokenLink = 1,
    kLargeFile = 2,
    kLinkGap = 4,  // an entry the scan passed over, that the link look would enter
    kLargeGap = 8, // one the large-file look would look at or enter
};

struct Sighting {
    std::uint8_t what = 0;
    std::string path;   // the scan's resolved root joined with the names below it
    std::string target; // a broken link's target text, as stored
};

// A gathered list grows no longer than this many gaps; a scan that passes over more
// entries than that (for instance a bloat filter that matches thousands of folders) gives
// no list, and the looks walk the folder themselves.
inline constexpr std::size_t kMaxGaps = 4096;

// Set the limits before a scan (DiskScanner::ScanOptions::sightings); the scan fills the rest.
struct Found {
    std::int64_t linkLimit = 0;  // broken links gathered, none when 0
    std::int64_t largeLimit = 0; // large files gathered, none when 0
    std::int64_t largeBytes = 0; // the logical size from which a regular file counts
    // The list stands for the looks' walks of rootPath: false after a cancel, on too many
    // gaps or when the root could not be read.
    bool complete = false;
    std::string rootPath;
    std::vector<Sighting> sightings; // walk order; past each limit, nothing of that kind
};

// One sighting of a folder being listed, at its entry's place in the listing.
struct Indexed {
    std::uint64_t index;
    Sighting sighting;
};

// The link look's rules. It passes over entries named as the scanner's skip names or as a
// per-volume trash folder (and what lies below them), never enters a package, and in a
// walk of "/" leaves the kernel's trees at the top alone.
bool linkLookSkips(std::string_view name);
bool isKernelTree(std::string_view topLevelName);

// The target text of the symbolic link `name` in the folder open at `folderFd` when nothing
// exists where it points (the test follows further links); nothing when something does,
// or when the link cannot be read (its target then reads as its own folder, which exists).
std::optional<std::string> brokenTarget(int folderFd, const char* name);

// `name` below `folder` as a path from the scan's root, however deep (the scanner keeps
// paths only where nodes are made).
std::string pathBelow(const ScanFolder& folder, std::string_view name);

// Keeps the sightings of a folder being listed (in any order so far) to what gather can
// use, once they are many, so that they never grow with the size of the folder.
void trim(std::vector<Indexed>& own, const Found& found);

// Puts a complete folder's own sightings and those of its walked subfolders (each already
// gathered) in walk order and cuts them at the limits of `found`; the subfolders' lists
// are moved out. False when the result holds more than kMaxGaps gaps; it is then emptied.
bool gather(ScanFolder& folder, const Found& found);

} // namespace ScanSightings
