// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// Opening at login, through the desktop's autostart folder: the application is registered
// while $XDG_CONFIG_HOME/autostart/mervane.desktop starts it. Nothing else is stored; every
// reader asks status() and counts only `enabled` as on. Synchronous, small file work;
// any thread, though the application calls it from the main thread.
namespace LoginItem {

enum class Status {
    notRegistered,    // no entry, or one the desktop must treat as deleted (Hidden=true)
    enabled,          // an entry that starts an executable that is there
    requiresApproval, // an entry switched off in the desktop's startup settings
    notFound,         // an entry whose executable is missing (or the entry is unreadable)
};

// Where the entry lives and what it starts; the defaults are the user's autostart folder
// and this process's executable.
struct Place {
    std::string entryPath;
    std::string executable;
};
Place standardPlace();

Status status(const Place& place = standardPlace());
inline bool isEnabled(const Place& place = standardPlace()) {
    return status(place) == Status::enabled;
}

// Brings the registration to `on`: true when it already was (nothing is touched) or the
// change was made, false when the entry could not be written or removed (the old one then
// stays as it was). Registering writes the entry whole and atomically, so a desktop that
// reads it at that moment never sees half of it.
bool setEnabled(bool on, const Place& place = standardPlace());

// The entry that starts `executable`; nothing when the path cannot be written in a desktop
// entry (not UTF-8, or not absolute).
std::optional<std::string> entryText(const std::string& executable);
// `path` as one argument of an Exec line: quoted, with the escapes the desktop-entry format
// asks for, so spaces, quotes, "$", "%" and backslashes reach the program as they are.
std::string execArgument(const std::string& path);
// The program an entry's Exec line starts (its first argument, unquoted and unescaped);
// nothing when the entry has no Exec line in its [Desktop Entry] group.
std::optional<std::string> execProgram(const std::string& entry);

} // namespace LoginItem
