// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Apps/AppRecords.hpp"

#include <string>
#include <vector>

// Moves an application with its leftovers to the Trash. Synchronous (it waits for the
// moves); any thread but the main one.
namespace AppRemoval {

struct Outcome {
    bool refused = false;            // installed for all users: nothing was tried
    bool appMoved = false;           // the entry and its own folder went to the Trash
    std::vector<std::string> failed; // paths that could not be moved, in order
};

// Nothing for an application installed for all users. Otherwise the entry, then its own
// folder (the entry is put back when that cannot move; should even that fail, it stays in
// the Trash), and only when both moved, every leftover (support, caches, prefs, logs,
// other), going on after a failure. Each path moves as it resolves at that moment
// (HomePath::resolvedBelow against `leftovers.home`) and only below the home folder: the
// entry or own folder outside it moves nothing, a leftover outside it counts as failed.
// The moves are not kept for putting back.
Outcome moveToTrash(const Leftovers& leftovers);

} // namespace AppRemoval
