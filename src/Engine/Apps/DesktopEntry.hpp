// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of a desktop entry's "[Desktop Entry]" group that the uninstaller reads, with
// their escapes (\s, \n, \t, \r, \\) undone. Localised keys ("Name[de]") are not read;
// the first of repeated keys counts. Pure except `read`; any thread.
struct DesktopEntry {
    std::string type;
    std::string name;
    bool hidden = false;
    bool noDisplay = false;
    std::string exec;
    std::string flatpakId;    // X-Flatpak
    std::string snapInstance; // X-SnapInstanceName

    // An application the menus show: Type=Application with a Name, neither Hidden nor
    // NoDisplay.
    bool isListed() const;

    static DesktopEntry parse(std::string_view text);
    // The first value of `key` in the text's "[Desktop Entry]" group, escapes undone;
    // nothing when the group has no such key.
    static std::optional<std::string> value(std::string_view text, std::string_view key);
    // The entry in a regular file (links followed), at most its first MiB; nothing for
    // anything else, so a FIFO or device is never opened for reading.
    static std::optional<DesktopEntry> read(const std::string& path);

    // The desktop-file ID of a file below an applications folder: "kde/foo.desktop" ->
    // "kde-foo.desktop".
    static std::string fileId(std::string_view relativePath);
    // The Exec value split into arguments by its quoting rules ("..." with \", \`, \$ and
    // \\ inside); nothing when the quoting is broken.
    static std::optional<std::vector<std::string>> execArguments(std::string_view exec);
    // The program Exec starts: the first argument after an "env" and its VAR=value
    // settings; empty when there is none.
    static std::string program(std::string_view exec);
};
