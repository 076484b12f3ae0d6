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
    enabled,          // an entry that starts an executable that is there, read alike by
                      // every desktop
    requiresApproval, // an entry switched off in the desktop's startup settings
    notFound,         // an entry whose executable is missing, or that a desktop would
                      // not load (or the entry is unreadable)
};

// Where the entry lives and what it starts; the defaults are the user's autostart folder
// and this process's executable.
struct Place {
    std::string entryPath;
    std::string executable;
};
Place standardPlace();

// The executable a process runs, from its /proc/<pid>/exe link: the link's target when
// that is there, the target less the kernel's " (deleted)" mark when the file was
// replaced since (an upgrade in place) and its new self is there; else "".
std::string runningExecutable(const std::string& exeLink = "/proc/self/exe");

Status status(const Place& place = standardPlace());
inline bool isEnabled(const Place& place = standardPlace()) {
    return status(place) == Status::enabled;
}

// Brings the registration to `on`: true when it already was (nothing is touched) or the
// change was made, false when the entry could not be written or removed, or when the
// executable's path has no form every desktop reads alike (the old entry then stays as
// it was). Registering writes the entry whole and atomically, so a desktop that reads it
// at that moment never sees half of it.
bool setEnabled(bool on, const Place& place = standardPlace());

// The entry that starts `executable`; nothing when the path cannot be written in a desktop
// entry (not UTF-8, not absolute, or holding a "%": GLib checks an entry's program before
// undoing "%%", finds no such file and drops the entry, and no other form of "%" reaches
// the program whole).
std::optional<std::string> entryText(const std::string& executable);
// `path` as one argument of an Exec line: quoted, with the escapes the desktop-entry format
// asks for, so spaces, quotes, "$", "%" and backslashes reach the program as they are.
std::string execArgument(const std::string& path);
// The program an entry's Exec line starts (its first argument, unquoted and unescaped);
// nothing when the entry has no Exec line in its [Desktop Entry] group. With `asLoaded`,
// as GLib reads it to decide whether to load the entry: unquoted, "%%" left as it is.
std::optional<std::string> execProgram(const std::string& entry, bool asLoaded = false);

} // namespace LoginItem
