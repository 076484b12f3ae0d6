// SPDX-License-Identifier: MIT
#include "App/Apps/AppRemoval.hpp"

#include "Engine/Apps/HomePath.hpp"
#include "Platform/Trash.hpp"

namespace AppRemoval {

Outcome moveToTrash(const Leftovers& leftovers) {
    Outcome outcome;
    if (leftovers.forAllUsers) {
        outcome.refused = true;
        return outcome;
    }
    // Checked again now: a folder may have been swapped for a link since it was listed.
    const auto below = [&](const std::string& path) {
        return HomePath::resolvedBelow(path, leftovers.home);
    };
    const auto entryPath = below(leftovers.app.path);
    const auto ownPath = leftovers.ownPath ? below(*leftovers.ownPath) : std::nullopt;
    if (!entryPath || (leftovers.ownPath && !ownPath)) {
        outcome.failed.push_back(entryPath ? *leftovers.ownPath : leftovers.app.path);
        return outcome;
    }
    const auto entry = Trash::moveRecording(*entryPath);
    if (!entry) {
        outcome.failed.push_back(leftovers.app.path);
        return outcome;
    }
    if (ownPath && !Trash::moveRecording(*ownPath)) {
        // Half an application is worse than none removed: its entry comes back.
        Trash::putBack(*entry);
        outcome.failed.push_back(*leftovers.ownPath);
        return outcome;
    }
    outcome.appMoved = true;
    for (const auto* list : {&leftovers.support, &leftovers.caches, &leftovers.prefs,
                             &leftovers.logs, &leftovers.other})
        for (const PathSize& item : *list) {
            const auto path = below(item.path);
            if (!path || !Trash::moveRecording(*path)) outcome.failed.push_back(item.path);
        }
    return outcome;
}

} // namespace AppRemoval
