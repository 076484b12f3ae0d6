// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Apps/AppSources.hpp"
#include "Engine/Apps/DesktopEntry.hpp"

#include <optional>
#include <string>

// Where one application lives beside its desktop entry, and whom it is installed for.
struct AppInstall {
    // Its own folder: a Flatpak deployment (<installation>/app/<id>), a snap (/snap/<name>)
    // or the AppImage its Exec names; nothing when it has none of these or it is missing.
    std::optional<std::string> ownPath;
    std::optional<std::string> package; // the Debian package that owns the entry
    // Anything but an entry (and own folder) below the home folder that no package owns.
    bool forAllUsers = true;

    // `dataDir` is the data folder whose applications folder holds `entryPath`; `bundleId`
    // the entry's ID without ".desktop". Names read from the entry become one path
    // component or nothing: an X-Flatpak of "../x" is not followed.
    static AppInstall locate(const std::string& entryPath, const std::string& dataDir,
                             const std::string& bundleId, const DesktopEntry& entry,
                             const AppSources& sources, std::optional<std::string> package);

    // `path` is `folder` or lies below it; false for an empty folder.
    static bool isWithin(const std::string& path, const std::string& folder);
};
