// SPDX-License-Identifier: MIT
#include "App/Apps/AppRemoval.hpp"

#include "Platform/Trash.hpp"

namespace AppRemoval {

Outcome moveToTrash(const Leftovers& leftovers) {
    Outcome outcome;
    if (leftovers.forAllUsers) {
        outcome.refused = true;
        return outcome;
    }
    const auto entry = Trash::moveRecording(leftovers.app.path);
    if (!entry) {
        outcome.failed.push_back(leftovers.app.path);
        return outcome;
    }
    if (leftovers.ownPath && !Trash::moveRecording(*leftovers.ownPath)) {
        // Half an application is worse than none removed: its entry comes back.
        Trash::putBack(*entry);
        outcome.failed.push_back(*leftovers.ownPath);
        return outcome;
    }
    outcome.appMoved = true;
    std::vector<std::string> paths;
    for (const auto* list : {&leftovers.support, &leftovers.caches, &leftovers.prefs,
                             &leftovers.logs, &leftovers.other})
        for (const PathSize& item : *list)
            paths.push_back(item.path);
    outcome.failed = Trash::moveManyRecording(paths).errors;
    return outcome;
}

} // namespace AppRemoval
