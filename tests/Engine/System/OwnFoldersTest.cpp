// SPDX-License-Identifier: MIT
#include "Engine/System/OwnFolders.hpp"

#include "support/ScopedEnv.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

namespace {

// Covers each way a folder is chosen. An absolute XDG_DATA_HOME is used with its trailing slash
// dropped. An unset XDG_CONFIG_HOME falls back to HOME/.config. A relative XDG_CACHE_HOME is
// ignored in favour of HOME/.cache.
TEST(OwnFolders, AreTheOstrelFoldersOfTheXdgFolders) {
    TempDir dir;
    Fixture::makeDirs(dir / "elsewhere/cache");
    Fixture::makeDirs(dir / "home");
    // .cache is a link, so all() must list the cache twice. It appears under its home spelling
    // and, last, under its resolved elsewhere/cache path.
    Fixture::symlink(dir / "elsewhere/cache", dir / "home/.cache");
    const ScopedEnv home("HOME", dir / "home");
    const ScopedEnv data("XDG_DATA_HOME", dir / "data/");
    const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv cache("XDG_CACHE_HOME", "relative/is/ignored");
    EXPECT_EQ(OwnFolders::data(), dir / "data/Ostrel");
    EXPECT_EQ(OwnFolders::config(), dir / "home/.config/Ostrel");
    EXPECT_EQ(OwnFolders::cache(), dir / "home/.cache/Ostrel");
    // The cache is reached through a link: its real spelling counts as well.
    EXPECT_EQ(OwnFolders::all(), (std::vector<std::string>{
                                     dir / "data/Ostrel", dir / "home/.config/Ostrel",
                                     dir / "home/.cache/Ostrel", dir / "elsewhere/cache/Ostrel"}));
}

// touches is true for an own folder, anything below it and any folder that holds one. Matching is
// by whole components, so Ostrel2 and Ostre are false. An empty path, or an empty list of own
// folders, touches nothing.
TEST(OwnFolders, TouchesWhatIsInsideOrHoldsOne) {
    const std::vector<std::string> own{"/h/.local/share/Ostrel", "/h/.cache/Ostrel"};
    const std::pair<const char*, bool> cases[] = {
        {"/h/.local/share/Ostrel", true},
        {"/h/.local/share/Ostrel/history_.json", true},
        {"/h/.local/share/Ostrel/a/b", true},
        {"/h/.local/share", true}, // moving it would take the folder along
        {"/h", true},
        {"/h/.local/share/Ostrel2", false},
        {"/h/.local/share/Ostre", false},
        {"/h/.local/share/Trash", false},
        {"/h/.cache/huggingface", false},
        {"/h/.cache/Ostrel/qmlcache", true},
        {"/elsewhere", false},
        {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(OwnFolders::touches(path, own), expected) << path;
    EXPECT_FALSE(OwnFolders::touches("/h/.cache/Ostrel", {}));
}

} // namespace
