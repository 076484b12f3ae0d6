// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/HashCombine.hpp"
#include "Engine/Tree/Models.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One installed application, as its desktop entry describes it.
struct AppRecord {
    std::string name;                    // the entry's Name
    std::string path;                    // the .desktop file
    std::optional<std::string> bundleId; // the desktop-file ID without ".desktop"
    std::int64_t size = 0;               // bytes it occupies (AppEngine says how)
    // What names it for certain, each once: the desktop-file ID, the Flatpak ID, the snap
    // name and the packages that install it (AppEngine::listApps fills it).
    std::vector<std::string> identifiers = {};
    friend bool operator==(const AppRecord&, const AppRecord&) = default;
    const std::string& id() const { return path; }
};

// What removing one application would take: its entry, the folder it lives in, and what
// it left in the user's folders, each list in the order found.
struct Leftovers {
    PathSize app; // the entry: its file name, path, and the application's size
    // The application's own folder (a Flatpak deployment, an AppImage below the home
    // folder) beside its entry; it counts in app.size and moves with the entry.
    std::optional<std::string> ownPath;
    // The home folder it was found for: nothing that does not resolve below it moves.
    std::string home;
    // Installed for every user (a package, a system Flatpak, a snap, an entry or own folder
    // that does not resolve below the home folder): nothing of it may be moved.
    bool forAllUsers = true;
    std::vector<PathSize> support;
    std::vector<PathSize> caches;
    std::vector<PathSize> prefs;
    std::vector<PathSize> logs;
    std::vector<PathSize> other;
    std::int64_t total = 0; // app.size plus every leftover
};

// Applications that carry one identifier, largest first.
struct BundleGroup {
    std::string bundleId;
    std::vector<AppRecord> apps;
    friend bool operator==(const BundleGroup&, const BundleGroup&) = default;
};

MERVANE_HASH_FIELDS(AppRecord, v.name, v.path, v.bundleId, v.size);
