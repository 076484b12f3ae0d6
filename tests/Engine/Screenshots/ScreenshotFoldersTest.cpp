// SPDX-License-Identifier: MIT
#include "Engine/Screenshots/ScreenshotFolders.hpp"

#include "support/IsolatedHome.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ScreenshotFolders, ReadFromUserDirs) {
    struct Case {
        const char* file;                 // user-dirs.dirs, nullptr for none
        std::string desktop, screenshots; // below the home folder
    };
    const Case cases[] = {
        {nullptr, "/Desktop", "/Screenshots"},
        {"# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n",
         "/Schreibtisch", "/Bilder/Screenshots"},
        // Relative values and other variables do not count.
        {"XDG_DESKTOP_DIR=\"Desk\"\nXDG_PICTURES_DIR=\"$HOMEX/p\"\n", "/Desktop", "/Screenshots"},
        // The home folder itself as Pictures, and an absolute path.
        {"XDG_PICTURES_DIR=\"$HOME\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n", "", "/Screenshots"},
    };
    for (const Case& c : cases) {
        IsolatedHome home;
        if (c.file) Fixture::writeText(home.home() + "/.config/user-dirs.dirs", c.file);
        const std::string desktop = c.desktop.empty() ? "/srv/desk" : home.home() + c.desktop;
        EXPECT_EQ(ScreenshotFolders::desktop(), desktop) << (c.file ? c.file : "none");
        EXPECT_EQ(ScreenshotFolders::gnomeScreenshots(), home.home() + c.screenshots);
        EXPECT_EQ(ScreenshotFolders::watched(),
                  (std::vector<std::string>{desktop, home.home() + c.screenshots}));
    }
}

} // namespace
