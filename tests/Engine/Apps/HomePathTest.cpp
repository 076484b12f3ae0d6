// SPDX-License-Identifier: MIT
#include "Engine/Apps/HomePath.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(HomePath, OnlyWhatLiesBelowTheResolvedHomeFolder) {
    TempDir temp;
    // Expected paths are resolved ones: the temporary folder itself may be reached by a link.
    const std::string base = std::filesystem::canonical(temp.path());
    const auto at = [&](const std::string& relative) { return base + "/" + relative; };
    const std::string home = at("home");
    const std::string outside = at("outside");
    Fixture::writeText(home + "/Apps/Mine.AppImage", "x");
    Fixture::writeText(outside + "/Victim.AppImage", "x");
    Fixture::symlink(outside, home + "/Linked");          // a folder of home linking out
    Fixture::symlink(home + "/Apps", home + "/Shortcut"); // a link that stays at home
    Fixture::symlink(outside + "/Victim.AppImage", home + "/Apps/Link.AppImage");
    Fixture::symlink(home, at("home-link")); // home itself reached by a link

    const struct {
        std::string path;
        std::optional<std::string> resolved;
    } cases[] = {
        {home + "/Apps/Mine.AppImage", home + "/Apps/Mine.AppImage"},
        {home + "/Apps/", home + "/Apps"},
        {home + "/Shortcut/Mine.AppImage", home + "/Apps/Mine.AppImage"},
        // The final link is not followed: the link itself is at home, and only it moves.
        {home + "/Apps/Link.AppImage", home + "/Apps/Link.AppImage"},
        {home + "/Linked", home + "/Linked"},
        {home + "/../outside/Victim.AppImage", std::nullopt},
        {home + "/Linked/Victim.AppImage", std::nullopt},
        {home + "/Apps/../../outside/Victim.AppImage", std::nullopt},
        {home, std::nullopt},
        {home + "/.", std::nullopt},
        {home + "/Apps/..", std::nullopt},
        {home + "/Missing/x", std::nullopt},
        {"Apps/Mine.AppImage", std::nullopt},
        {outside + "/Victim.AppImage", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HomePath::resolvedBelow(c.path, home), c.resolved) << c.path;

    // A home folder given through a link is the folder it resolves to.
    EXPECT_EQ(HomePath::resolvedBelow(at("home-link/Apps/Mine.AppImage"), at("home-link")),
              home + "/Apps/Mine.AppImage");
    EXPECT_EQ(HomePath::resolvedBelow(home + "/Apps/Mine.AppImage", at("home-link")),
              home + "/Apps/Mine.AppImage");
    // A home of "/" would hold every file of the machine; a relative one nothing.
    EXPECT_EQ(HomePath::resolvedBelow(home + "/Apps/Mine.AppImage", "/"), std::nullopt);
    EXPECT_EQ(HomePath::resolvedBelow(home + "/Apps/Mine.AppImage", ""), std::nullopt);
    EXPECT_EQ(HomePath::resolvedBelow(home + "/Apps/Mine.AppImage", "home"), std::nullopt);
}

} // namespace
