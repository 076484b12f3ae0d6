// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppEngine.hpp"
#include "Engine/System/Shell.hpp"

#include "support/AppFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> pathsOf(const std::vector<PathSize>& items) {
    std::vector<std::string> paths;
    for (const PathSize& item : items)
        paths.push_back(item.path);
    return paths;
}

using Paths = std::vector<std::string>;

// A home folder with leftovers of several applications in the folders searched.
struct Home {
    TempDir dir;
    std::string home = dir / "home";
    AppSources sources = AppSources::under(dir / "root", home);

    std::string at(const std::string& relative) const { return home + "/" + relative; }
    void folder(const std::string& relative, std::int64_t bytes = 5000) const {
        Fixture::writeFile(at(relative) + "/data", bytes);
    }
    AppRecord app(const std::string& name, std::optional<std::string> id,
                  const std::string& extra = "") const {
        const std::string path = at(".local/share/applications/" + id.value_or(name) + ".desktop");
        AppFixture::writeEntry(path, name, extra);
        return {name, path, std::move(id), 0};
    }
};

TEST(AppLeftovers, NameAndIdentifierClaimOnlyTheirOwnFolders) {
    Home h;
    h.folder("Library/Caches/foo.tool");
    h.folder("Library/Containers/Foo.Tool");
    h.folder("Library/Application Support/FooHelper");
    h.folder(".config/Foo-Helper");
    h.folder(".config/foobar");
    h.folder(".cache/Foo");
    h.folder(".local/share/foo.tool", 20000);
    h.folder(".local/state/foo_tool");
    h.folder(".var/app/Foo.Tool");
    Fixture::writeText(h.at(".config/foo rc"), "x");
    Fixture::writeFile(h.at(".local/share/Foo.AppImage"), 100000);
    const AppRecord foo =
        h.app("Foo", "Foo.Tool", "Exec=" + h.at(".local/share/Foo.AppImage") + " %U\n");

    const Leftovers left = AppEngine::leftovers(foo, h.sources);
    EXPECT_EQ(pathsOf(left.caches), (Paths{h.at("Library/Caches/foo.tool"), h.at(".cache/Foo")}));
    EXPECT_EQ(pathsOf(left.prefs), (Paths{h.at(".config/Foo-Helper"), h.at(".config/foo rc")}));
    EXPECT_EQ(pathsOf(left.logs), (Paths{h.at(".local/state/foo_tool")}));
    EXPECT_EQ(pathsOf(left.support), (Paths{h.at(".local/share/foo.tool")}))
        << "matched by both needles, listed once; the AppImage is the application";
    EXPECT_EQ(pathsOf(left.other),
              (Paths{h.at("Library/Containers/Foo.Tool"), h.at(".var/app/Foo.Tool")}));

    EXPECT_EQ(left.app, (PathSize{"Foo.Tool.desktop", foo.path,
                                  Shell::duBytes(h.at(".local/share/Foo.AppImage"))}));
    EXPECT_EQ(left.ownPath, h.at(".local/share/Foo.AppImage"));
    EXPECT_FALSE(left.forAllUsers);
    EXPECT_EQ(left.support[0].name, "foo.tool");
    EXPECT_EQ(left.support[0].size, Shell::duBytes(h.at(".local/share/foo.tool")));
    std::int64_t total = left.app.size;
    for (const auto* list : {&left.support, &left.caches, &left.prefs, &left.logs, &left.other})
        for (const PathSize& item : *list)
            total += item.size;
    EXPECT_EQ(left.total, total);
}

TEST(AppLeftovers, ShortWordsAndFoldersOfOthersAreNeverClaimed) {
    Home h;
    h.folder(".config/keynotes");
    h.folder(".config/notesnook");
    h.folder(".local/share/Notes");
    h.folder(".config/go");
    // Decomposed "ä" in the folder, composed in the name.
    h.folder(".config/A\xcc\x88pfel-data");
    Fixture::writeText(h.at(".local/share/Trash/files/x"), "x");

    EXPECT_EQ(pathsOf(AppEngine::leftovers(h.app("Notes", std::nullopt), h.sources).support),
              (Paths{h.at(".local/share/Notes")}));
    const Leftovers go = AppEngine::leftovers(h.app("Go", "go"), h.sources);
    EXPECT_TRUE(go.prefs.empty() && go.support.empty());
    EXPECT_EQ(pathsOf(AppEngine::leftovers(h.app("ÄPFEL", "x.y"), h.sources).prefs),
              (Paths{h.at(".config/A\xcc\x88pfel-data")}));

    // "Applications" would claim the folder that holds every user entry, "Trash" the trash.
    const Leftovers apps = AppEngine::leftovers(h.app("Applications", "applications"), h.sources);
    const Leftovers trash = AppEngine::leftovers(h.app("Trash", "trash"), h.sources);
    EXPECT_TRUE(apps.support.empty()) << ::testing::PrintToString(pathsOf(apps.support));
    EXPECT_TRUE(trash.support.empty()) << ::testing::PrintToString(pathsOf(trash.support));
}

TEST(AppLeftovers, AnEntryOutsideTheHomeFolderIsForAllUsers) {
    Home h;
    const std::string entry = h.dir / "root/usr/share/applications/vim.desktop";
    AppFixture::writeEntry(entry, "Vim");
    AppFixture::writeDpkg(
        h.dir / "root/var/lib/dpkg",
        {{"vim-common", "install ok installed", 245, {"/usr/share/applications/vim.desktop"}}});
    h.folder(".cache/vim");

    const Leftovers vim = AppEngine::leftovers({"Vim", entry, "vim", 0}, h.sources);
    EXPECT_TRUE(vim.forAllUsers);
    EXPECT_EQ(vim.app.size, 245 * 1024);
    EXPECT_EQ(pathsOf(vim.caches), (Paths{h.at(".cache/vim")}));
    EXPECT_FALSE(AppEngine::leftovers(h.app("Mine", "mine"), h.sources).forAllUsers);

    // A home of "/" would hold the whole machine.
    AppSources rootHome = h.sources;
    rootHome.home = "/";
    EXPECT_TRUE(AppEngine::leftovers(h.app("Mine", "mine"), rootHome).forAllUsers);
}

TEST(AppLeftovers, MatchingAndClassifying) {
    const struct {
        const char* name;
        const char* needle;
        bool matches;
    } matches[] = {
        {"foo", "foo", true},        {"foo.tool", "foo", true}, {"foo-helper", "foo", true},
        {"foo_x", "foo", true},      {"foo x", "foo", true},    {"foobar", "foo", false},
        {"foohelper", "foo", false}, {"xfoo", "foo", false},    {"fo", "foo", false},
    };
    for (const auto& m : matches)
        EXPECT_EQ(AppEngine::matchesNeedle(m.name, m.needle), m.matches) << m.name;

    const struct {
        const char* path;
        const char* category;
    } classes[] = {
        {"/h/Library/Caches/x", "caches"},
        {"/h/Library/Caches/Library/Application Support/x", "caches"},
        {"/h/Library/Preferences/x.plist", "prefs"},
        {"/h/Library/Logs/x", "logs"},
        {"/h/Library/Application Support/x", "support"},
        {"/h/Library/Containers/x", "other"},
        {"/h/.cache/x", "caches"},
        {"/h/.config/x", "prefs"},
        {"/h/.local/state/x", "logs"},
        {"/h/.local/share/x", "support"},
        {"/h/.var/app/x", "other"},
        {"/h/snap/x", "other"},
    };
    for (const auto& c : classes)
        EXPECT_EQ(AppEngine::classifyLeftoverPath(c.path), c.category) << c.path;

    const auto roots = AppEngine::leftoverRoots("/home/ann/");
    ASSERT_EQ(roots.size(), 14u);
    EXPECT_EQ(roots.front(), "/home/ann/Library/Application Support");
    EXPECT_EQ(roots[8], "/home/ann/.local/share");
    EXPECT_EQ(roots.back(), "/home/ann/snap");
}

TEST(AppGroups, SharedIdentifiersLargestGroupFirst) {
    auto app = [](const char* path, std::optional<std::string> id, std::int64_t size) {
        return AppRecord{path, path, std::move(id), size};
    };
    const std::vector<AppRecord> apps = {
        app("b1", "b", 5), app("a1", "a", 1), app("x", std::nullopt, 9), app("a2", "a", 7),
        app("c", "c", 3),  app("b2", "b", 5), app("a3", "a", 1),         app("y", std::nullopt, 9),
        app("e1", "", 2),  app("e2", "", 2),
    };
    const auto groups = AppEngine::duplicateBundleGroups(apps);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].bundleId, "a");
    EXPECT_EQ(groups[0].apps, (std::vector<AppRecord>{apps[3], apps[1], apps[6]}));
    EXPECT_EQ(groups[1].bundleId, "b");
    EXPECT_EQ(groups[1].apps, (std::vector<AppRecord>{apps[0], apps[5]}));
    EXPECT_TRUE(AppEngine::duplicateBundleGroups({apps[2], apps[4], apps[7]}).empty());
}

} // namespace
