// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Apps/AppRecords.hpp"
#include "Engine/Apps/AppSources.hpp"

#include <string>
#include <string_view>
#include <vector>

// The application uninstaller's logic: the applications the desktop's menus list (their
// desktop entries), what one of them left in the user's folders, and the entries that
// share an identifier. Stateless; any thread, concurrently with itself. It reads folders
// and the package database and runs only du (Shell::duBytes), blocking the caller while
// it does; it never moves or removes anything.
namespace AppEngine {

inline constexpr int kPaneLimit = 250;

// The first `limit` listed entries (AppSources::dataDirs in order, each applications
// folder walked depth-first in name order, regular files only, DesktopEntry::isListed),
// largest first (stable), with their identifiers. One ID in two data folders gives two
// records. Size, what the application is as it was installed:
// - with an own folder (a Flatpak, a snap, an AppImage below home): du of that folder;
// - a per-user entry: its own files, the entry and the program its Exec starts (through
//   searchPath and symbolic links) when that resolves below the home folder, each once;
// - else the Installed-Size of the package owning the entry plus that of the package
//   owning the program, each package once; the entry's own bytes when neither is known.
// Files count their allocated bytes, as du does.
std::vector<AppRecord> listApps(int limit, const AppSources& sources);
std::vector<AppRecord> listApps(int limit);

// The folders searched for leftovers, in order: eight below ~/Library, then
// ~/.local/share, ~/.cache, ~/.config, ~/.local/state, ~/.var/app and ~/snap.
std::vector<std::string> leftoverRoots(const std::string& home);

// "caches", "prefs", "logs", "support" or "other", by the first folder name the path
// holds (~/Library's or their counterparts ~/.cache, ~/.config, ~/.local/state,
// ~/.local/share, tested in that order of category).
std::string classifyLeftoverPath(const std::string& path);

// A leftover's lowercased name belongs to the needle when it equals it or continues it
// after ".", "-", "_" or " ": "foo" claims "foo.tool" and "foo-helper", not "foobar".
bool matchesNeedle(std::string_view lowercasedName, std::string_view needle);

// What removing `app` would take; `listed` is the application list (`app` on it or not).
// Needles: its identifiers (desktop-file ID, Flatpak ID, snap name, packages), and its
// display name only when an identifier backs it (equals it, or one of its "."-separated
// parts, ignoring case, blanks, "-" and "_") and it is no Flatpak, which keeps its data
// in ~/.var/app; each lowercased (Unicode, locale-free, NFC) and at least 3 characters
// long. Each root's entries (one level, hidden ones too, in name order) that match a
// needle are measured with du and classified, except: a folder the desktop shares
// (SharedFolders), one that an identifier of another entry of `listed` matches as well, one
// holding the application's entry, its own folder, an applications folder or the trash,
// and one that does not resolve below the home folder (HomePath). An unreadable root
// adds nothing.
Leftovers leftovers(const AppRecord& app, const std::vector<AppRecord>& listed,
                    const AppSources& sources);

// Applications sharing a present, non-empty identifier (exact comparison), two or more per
// group; each group largest first (stable), groups by their number of applications,
// most first, ties in order of first appearance.
std::vector<BundleGroup> duplicateBundleGroups(const std::vector<AppRecord>& apps);

} // namespace AppEngine
