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
// largest first (stable). Size: du of the application's own folder, else the owning
// package's Installed-Size, else the entry file's size. One ID in two data folders gives
// two records.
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

// What removing `app` would take. Needles: its lowercased name and identifier (Unicode,
// locale-free, NFC), each only when at least 3 characters long. Each root's entries (one
// level, hidden ones too, in name order) that match a needle are measured with du and
// classified; an entry that is the application's entry, its own folder or a folder
// holding one of them or a data folder of `sources` is never one. An unreadable root
// adds nothing.
Leftovers leftovers(const AppRecord& app, const AppSources& sources);

// Applications sharing a present, non-empty identifier (exact comparison), two or more per
// group; each group largest first (stable), groups by their number of applications,
// most first, ties in order of first appearance.
std::vector<BundleGroup> duplicateBundleGroups(const std::vector<AppRecord>& apps);

} // namespace AppEngine
