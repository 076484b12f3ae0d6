// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Where installed applications are looked for: the data folders whose "applications"
// folders hold desktop entries, in the order they are listed, and the system folders
// that tell where an application lives. `root` prefixes every system folder (empty for
// this machine's own), so fixtures can stand in for /usr/share and /var/lib.
struct AppSources {
    std::string root;
    std::string home;
    // $XDG_DATA_HOME, each $XDG_DATA_DIRS entry (default /usr/local/share, /usr/share),
    // then the system and user Flatpak exports and the snap entries when not yet listed.
    std::vector<std::string> dataDirs;
    std::string flatpakSystem; // root + /var/lib/flatpak
    std::string flatpakUser;   // data home + /flatpak
    std::string snapDesktop;   // root + /var/lib/snapd/desktop
    std::string snapRoot;      // root + /snap
    std::string dpkgDir;       // root + /var/lib/dpkg
    // Where a program named without a folder is looked for, in order: $PATH's absolute
    // folders; for a fixture, home/.local/bin then root + /usr/local/bin, /usr/bin, /bin.
    std::vector<std::string> searchPath;

    // This machine's, from the environment at the call.
    static AppSources fromEnvironment();
    // The same layout with `home` as the home folder and its data home, and the system
    // folders below `root`; XDG_DATA_DIRS is not read.
    static AppSources under(const std::string& root, const std::string& home);

    // `path` without `root` (as written, or resolved) in front: the path a package
    // database lists.
    std::string unrooted(const std::string& path) const;
};
