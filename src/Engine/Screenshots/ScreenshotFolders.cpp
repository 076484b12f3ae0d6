// SPDX-License-Identifier: MIT
#include "Engine/Screenshots/ScreenshotFolders.hpp"

#include "Engine/System/UserDirs.hpp"

#include <fstream>

namespace ScreenshotFolders {

namespace {

// Stops at one character so a root path stays "/": "/a//" becomes "/a" and "///" becomes "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// "$HOME" alone or followed by "/" stands for the home folder; anything else must be
// absolute to count.
std::optional<std::string> expanded(std::string_view value) {
    // Only one pair of enclosing double quotes is removed; nothing inside them is unescaped.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::string path;
    // substr(5) keeps everything after "$HOME", so "$HOME/Pictures" becomes the home folder plus
    // "/Pictures"; "$HOMEX" and relative values fall through to nullopt.
    if (value == "$HOME" || value.starts_with("$HOME/"))
        path = UserDirs::home() + std::string(value.substr(5));
    else if (value.starts_with("/"))
        path = value;
    else
        return std::nullopt;
    return withoutTrailingSlashes(path);
}

} // namespace

std::optional<std::string> userDir(std::string_view key) {
    // A missing or unreadable file gives no lines, so the result is then absent.
    std::ifstream file(UserDirs::configHome() + "/user-dirs.dirs");
    const std::string wanted = "XDG_" + std::string(key) + "_DIR=";
    std::optional<std::string> found;
    for (std::string line; std::getline(file, line);) {
        const auto start = line.find_first_not_of(" \t");
        // The key must come right after any leading spaces or tabs, so a line starting with "#"
        // never matches.
        if (start == std::string::npos || line.compare(start, wanted.size(), wanted) != 0) continue;
        std::string_view value(line);
        value.remove_prefix(start + wanted.size());
        // Trailing '\r' is trimmed too, so a CRLF file still ends on the closing quote that
        // expanded looks for.
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.remove_suffix(1);
        // A value that fails to expand is skipped and keeps any earlier match.
        if (auto path = expanded(value)) found = std::move(path); // the last one counts
    }
    return found;
}

std::string desktop() {
    return userDir("DESKTOP").value_or(UserDirs::home() + "/Desktop");
}

std::string gnomeScreenshots() {
    const std::string pictures = userDir("PICTURES").value_or(UserDirs::home());
    // A Pictures folder of "/" would otherwise give "//Screenshots".
    return (pictures == "/" ? "" : pictures) + "/Screenshots";
}

std::vector<std::string> watched() {
    std::vector<std::string> folders{desktop()};
    // Both folders can resolve to the same path, and only that case adds no second entry.
    if (const std::string shots = gnomeScreenshots(); shots != folders.front())
        folders.push_back(shots);
    return folders;
}

} // namespace ScreenshotFolders
