// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Apps/AppProgram.hpp"
#include "Engine/Apps/AppSources.hpp"
#include "Engine/Apps/DesktopEntry.hpp"

#include <optional>
#include <string>

// Where one application lives beside its desktop entry, and whom it is installed for.
struct AppInstall {
    // Its own folder: a Flatpak deployment (<installation>/app/<id>), a snap (/snap/<name>)
    // or the AppImage its Exec names when that is a regular file below the home folder
    // (HomePath::resolvedBelow, and then this resolved path); nothing when it has none of
    // these or it is missing.
    std::optional<std::string> ownPath;
    // The program Exec starts, when it has no own folder (a Flatpak's or snap's Exec
    // starts the tool that runs it, not the application).
    std::optional<AppProgram> program;
    // The Debian packages that install it, each once: the entry's owner, then the
    // program's (addPackages).
    std::vector<std::string> packages;
    bool perUser = false; // the entry resolves below the home folder (HomePath)
    // Anything but a per-user entry, with an own folder below the home folder if it has
    // one, that no package owns.
    bool forAllUsers = true;

    // `dataDir` is the data folder whose applications folder holds `entryPath`; `bundleId`
    // the entry's ID without ".desktop". Names read from the entry become one path
    // component or nothing: an X-Flatpak of "../x" is not followed.
    static AppInstall locate(const std::string& entryPath, const std::string& dataDir,
                             const std::string& bundleId, const DesktopEntry& entry,
                             const AppSources& sources);
    // Records the owners of the entry and of the program; an owned entry is for all users.
    void addPackages(const std::optional<std::string>& entryOwner,
                     const std::optional<std::string>& programOwner);

    // The Flatpak ID of an entry exported by a Flatpak installation, else empty.
    static std::string flatpakId(const std::string& dataDir, const std::string& bundleId,
                                 const DesktopEntry& entry, const AppSources& sources);
    // The snap name of an entry exported by snapd, else empty.
    static std::string snapName(const std::string& dataDir, const std::string& bundleId,
                                const DesktopEntry& entry, const AppSources& sources);

    // `path` is `folder` or lies below it; false for an empty folder.
    static bool isWithin(const std::string& path, const std::string& folder);
};
