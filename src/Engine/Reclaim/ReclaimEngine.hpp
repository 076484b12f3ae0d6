// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One place of the reclaim catalogue. `relativePath` is below the home folder; empty for
// a place this platform does not have (it is never measured).
struct ReclaimCatalogEntry {
    std::string id;
    std::string label;
    std::string relativePath;
    std::string note;
    bool caution = false;     // holds data the user may want to keep
    bool trashAction = false; // the Trash itself: emptied, never moved to the Trash
    friend bool operator==(const ReclaimCatalogEntry&, const ReclaimCatalogEntry&) = default;
};

// The folders the catalogue's places lie in. A relative path starting ".cache/" lies in
// `cacheHome` and one starting ".local/share/" in `dataHome`, so the places follow
// $XDG_CACHE_HOME and $XDG_DATA_HOME; every other one lies in `home`.
struct ReclaimPlaces {
    std::string home;
    std::string cacheHome;
    std::string dataHome;

    // The folders at their defaults below `home` (~/.cache, ~/.local/share).
    static ReclaimPlaces below(const std::string& home);
    // The user's own, from UserDirs.
    static ReclaimPlaces user();
};

// Known places under the home folder where disk space piles up and can be won back.
// Stateless; any thread.
namespace ReclaimEngine {

// The 20 places in their fixed order, which is also the measuring order.
const std::vector<ReclaimCatalogEntry>& catalog();

// The trashAction flag of the row with exactly this id; false for an unknown id.
bool isTrashAction(const std::string& id);

// Where a row lies under `places` (one "/" between the parts); nothing for a row with no
// place here.
std::optional<std::string> placePath(const ReclaimCatalogEntry& row, const ReclaimPlaces& places);

// Measures every place that exists on this platform with `measure` (full path to
// allocated bytes, 0 or less when it cannot tell), one after another on the calling
// thread, and returns those above 0 bytes, largest first, equal sizes in catalogue order.
using Measure = std::function<std::int64_t(const std::string& path)>;
std::vector<ReclaimItem> probe(const ReclaimPlaces& places, const Measure& measure);

} // namespace ReclaimEngine
