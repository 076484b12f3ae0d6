// SPDX-License-Identifier: MIT
#include "Engine/Apps/SharedFolders.hpp"

#include <algorithm>
#include <cctype>

namespace SharedFolders {

namespace {

// Folds each byte on its own with std::tolower, so a multi-byte UTF-8 letter is never folded as a
// whole; the lengths must match exactly first.
bool equalsCaseless(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const std::vector<std::string_view>& relativePaths() {
    // Built once, on the first call, under C++ static initialisation, which holds even when
    // several threads make that first call. The views point at string literals, so they stay valid
    // for the life of the program.
    static const std::vector<std::string_view> paths = {
        // The data home: what the menus, the file manager and every toolkit read.
        ".local/share/applications",
        ".local/share/applications-merged",
        ".local/share/autostart",
        ".local/share/backgrounds",
        ".local/share/color-schemes",
        ".local/share/dbus-1",
        ".local/share/desktop-directories",
        ".local/share/flatpak",
        ".local/share/fonts",
        ".local/share/gnome-shell",
        ".local/share/gvfs-metadata",
        ".local/share/icc",
        ".local/share/icons",
        ".local/share/keyrings",
        ".local/share/kservices5",
        ".local/share/kxmlgui5",
        ".local/share/mime",
        ".local/share/pixmaps",
        ".local/share/recently-used.xbel",
        ".local/share/RecentDocuments",
        ".local/share/snap",
        ".local/share/sounds",
        ".local/share/systemd",
        ".local/share/templates",
        ".local/share/themes",
        ".local/share/Trash",
        ".local/share/user-places.xbel",
        ".local/share/xorg",
        // The config home: settings every application reads or the session itself keeps.
        ".config/autostart",
        ".config/dconf",
        ".config/environment.d",
        ".config/fontconfig",
        ".config/gtk-2.0",
        ".config/gtk-3.0",
        ".config/gtk-4.0",
        ".config/kdeglobals",
        ".config/menus",
        ".config/mimeapps.list",
        ".config/pipewire",
        ".config/pulse",
        ".config/systemd",
        ".config/user-dirs.dirs",
        ".config/user-dirs.locale",
        ".config/xdg-desktop-portal",
        // The cache home: caches the desktop builds for all applications.
        ".cache/fontconfig",
        ".cache/flatpak",
        ".cache/icon-cache.kcache",
        ".cache/mesa_shader_cache",
        ".cache/thumbnails",
        // The state home.
        ".local/state/pipewire",
        ".local/state/wireplumber",
    };
    return paths;
}

bool contains(const std::string& home, const std::string& path) {
    std::string_view base = home;
    // Trailing slashes of home are dropped, so "/home/a/" and "/home/a" give the same result.
    while (base.size() > 1 && base.back() == '/')
        base.remove_suffix(1);
    // Only an exact match counts. A path inside a shared folder, such as
    // "~/.local/share/fonts/a.ttf", or one with a trailing slash, is not contained.
    if (base.empty() || path.size() <= base.size() + 1 || !path.starts_with(base) ||
        path[base.size()] != '/')
        return false;
    const std::string_view relative = std::string_view(path).substr(base.size() + 1);
    // A linear scan of the whole list on each call.
    return std::any_of(relativePaths().begin(), relativePaths().end(),
                       [&](std::string_view shared) { return equalsCaseless(relative, shared); });
}

} // namespace SharedFolders
