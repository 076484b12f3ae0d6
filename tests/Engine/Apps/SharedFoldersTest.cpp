// SPDX-License-Identifier: MIT
#include "Engine/Apps/SharedFolders.hpp"
#include "Engine/Apps/AppEngine.hpp"

#include "support/AppFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Flattens the five leftover lists into one, in a fixed order, so a test can ask whether a path
// was found in any of them.
std::vector<std::string> leftoverPaths(const Leftovers& left) {
    std::vector<std::string> paths;
    for (const auto* list : {&left.support, &left.caches, &left.prefs, &left.logs, &left.other})
        for (const PathSize& item : *list)
            paths.push_back(item.path);
    return paths;
}

// Exact string match; no path normalisation.
bool holds(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(SharedFolders, TheDesktopsOwnPlacesAreListed) {
    // What every session keeps for all applications; each must be on the one list.
    const char* const required[] = {
        ".local/share/fonts",        ".local/share/icons",    ".local/share/themes",
        ".local/share/applications", ".local/share/mime",     ".local/share/sounds",
        ".local/share/Trash",        ".local/share/keyrings", ".local/share/recently-used.xbel",
        ".local/share/flatpak",      ".local/share/systemd",  ".config/systemd",
        ".config/autostart",         ".config/dconf",         ".config/mimeapps.list",
        ".cache/fontconfig",         ".cache/thumbnails",
    };
    // Each required path must count as shared for the home "/home/ann".
    for (const char* path : required)
        EXPECT_TRUE(SharedFolders::contains("/home/ann", std::string("/home/ann/") + path)) << path;

    const struct {
        const char* path;
        bool shared;
    } cases[] = {
        {"/home/ann/.local/share/Fonts", true}, // letter case plays no part
        {"/home/ann/.local/share/fonts/x.ttf", false},
        {"/home/ann/.config/fonts", false},
        {"/home/ann/.local/share/fontsx", false},
        {"/home/annex/.local/share/fonts", false},
        {"/home/ann", false},
    };
    // The home is given with a trailing slash and must still match. Only the shared path itself
    // counts: not a file inside it, a longer name such as "fontsx", another home that merely
    // starts the same ("/home/annex"), or the home folder itself.
    for (const auto& c : cases)
        EXPECT_EQ(SharedFolders::contains("/home/ann/", c.path), c.shared) << c.path;
}

// One case per entry of the list: an application whose identifier is the entry's very
// name claims the same name in ~/.var/app but never the shared place itself.
TEST(SharedFolders, NoApplicationClaimsAnyOfThem) {
    TempDir dir;
    const std::string home = dir / "home";
    const AppSources sources = AppSources::under(dir / "root", home);
    // The name is the last component of the shared path: ".local/share/fonts" gives "fonts", and
    // ".config/mimeapps.list" gives "mimeapps.list".
    for (const std::string_view relative : SharedFolders::relativePaths()) {
        const std::string path = home + "/" + std::string(relative);
        const std::string name = path.substr(path.rfind('/') + 1);
        // Writing a file inside makes the shared path an existing folder that has content.
        Fixture::writeText(path + "/kept", "x");
        Fixture::writeText(home + "/.var/app/" + name + "/data", "x");
        const std::string entry = dir / ("entries/" + name + ".desktop");
        AppFixture::writeEntry(entry, name);
        // No packages are passed, and the application's name matches the shared path's last
        // component, so leftovers has every reason to match it there.
        const auto found = leftoverPaths(AppEngine::leftovers({name, entry, name, 0}, {}, sources));
        EXPECT_FALSE(holds(found, path)) << relative;
        EXPECT_TRUE(holds(found, home + "/.var/app/" + name)) << relative << ": the needle matches";
        // Both trees are removed so that one case's files cannot turn up among the next case's
        // leftovers.
        Fixture::removeTree(path);
        Fixture::removeTree(home + "/.var/app/" + name);
    }
}

} // namespace
