// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppEngine.hpp"
#include "Engine/System/Shell.hpp"

#include "support/AppFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Keeps only the paths of a leftover list, in order, so lists compare as strings.
std::vector<std::string> pathsOf(const std::vector<PathSize>& items) {
    std::vector<std::string> paths;
    for (const PathSize& item : items)
        paths.push_back(item.path);
    return paths;
}

using Paths = std::vector<std::string>;

// A home folder with leftovers of several applications in the folders searched.
struct Home {
    // The home sits beside a separate root, so entries and package data under that root are never
    // the user's.
    TempDir dir;
    std::string home = dir / "home";
    AppSources sources = AppSources::under(dir / "root", home);

    std::string at(const std::string& relative) const { return home + "/" + relative; }
    // Creates the folder with one file of the given size in it, so the folder exists and has a
    // measurable size.
    void folder(const std::string& relative, std::int64_t bytes = 5000) const {
        Fixture::writeFile(at(relative) + "/data", bytes);
    }
    // Writes a desktop entry named by the identifier, or by the name when there is none, into the
    // user's applications folder, with extra lines such as Exec. The record starts with size 0.
    AppRecord app(const std::string& name, std::optional<std::string> id,
                  const std::string& extra = "") const {
        const std::string path = at(".local/share/applications/" + id.value_or(name) + ".desktop");
        AppFixture::writeEntry(path, name, extra);
        return {name, path, std::move(id), 0};
    }
};

// The needles come from the name "Foo" and the identifier "Foo.Tool". A folder matches when a
// needle forms its start, in any letter case, followed by the end or a '.', '-', '_' or space. So
// "Foo-Helper" and the file "foo rc" are claimed, while "foobar" and "FooHelper" are not.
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
    // The AppImage named in Exec is the application itself: it becomes ownPath, its size becomes
    // the app's size, and it is never a leftover of ".local/share".
    Fixture::writeFile(h.at(".local/share/Foo.AppImage"), 100000);
    const AppRecord foo =
        h.app("Foo", "Foo.Tool", "Exec=" + h.at(".local/share/Foo.AppImage") + " %U\n");

    const Leftovers left = AppEngine::leftovers(foo, {}, h.sources);
    // Within a category, leftovers follow root order, with the Library folders before the dot
    // folders.
    EXPECT_EQ(pathsOf(left.caches), (Paths{h.at("Library/Caches/foo.tool"), h.at(".cache/Foo")}));
    EXPECT_EQ(pathsOf(left.prefs), (Paths{h.at(".config/Foo-Helper"), h.at(".config/foo rc")}));
    EXPECT_EQ(pathsOf(left.logs), (Paths{h.at(".local/state/foo_tool")}));
    EXPECT_EQ(pathsOf(left.support), (Paths{h.at(".local/share/foo.tool")}))
        << "matched by both needles, listed once; the AppImage is the application";
    EXPECT_EQ(pathsOf(left.other),
              (Paths{h.at("Library/Containers/Foo.Tool"), h.at(".var/app/Foo.Tool")}));

    // The app entry takes the desktop file's name and path but the AppImage's size.
    EXPECT_EQ(left.app, (PathSize{"Foo.Tool.desktop", foo.path,
                                  Shell::duBytes(h.at(".local/share/Foo.AppImage"))}));
    EXPECT_EQ(left.ownPath, h.at(".local/share/Foo.AppImage"));
    EXPECT_FALSE(left.forAllUsers);
    EXPECT_EQ(left.support[0].name, "foo.tool");
    EXPECT_EQ(left.support[0].size, Shell::duBytes(h.at(".local/share/foo.tool")));
    // The total adds the app's size and every listed leftover, each counted once.
    std::int64_t total = left.app.size;
    for (const auto* list : {&left.support, &left.caches, &left.prefs, &left.logs, &left.other})
        for (const PathSize& item : *list)
            total += item.size;
    EXPECT_EQ(left.total, total);
}

// Identifier "notes" claims the folder "Notes" only, not "keynotes" or "notesnook", which lack a
// boundary. The two-letter "go" claims nothing here. Composed and decomposed forms of the same
// letter compare equal. "Applications" and "Trash" never claim their folders.
TEST(AppLeftovers, ShortWordsAndFoldersOfOthersAreNeverClaimed) {
    Home h;
    h.folder(".config/keynotes");
    h.folder(".config/notesnook");
    h.folder(".local/share/Notes");
    h.folder(".config/go");
    // Decomposed "ä" in the folder, composed in the name.
    h.folder(".config/A\xcc\x88pfel-data");
    Fixture::writeText(h.at(".local/share/Trash/files/x"), "x");

    EXPECT_EQ(pathsOf(AppEngine::leftovers(h.app("Notes", "notes"), {}, h.sources).support),
              (Paths{h.at(".local/share/Notes")}));
    const Leftovers go = AppEngine::leftovers(h.app("Go", "go"), {}, h.sources);
    EXPECT_TRUE(go.prefs.empty() && go.support.empty());
    // The name, backed by the identifier's first part, claims the decomposed folder.
    EXPECT_EQ(pathsOf(AppEngine::leftovers(h.app("ÄPFEL", "Äpfel.Tool"), {}, h.sources).prefs),
              (Paths{h.at(".config/A\xcc\x88pfel-data")}));

    // "Applications" would claim the folder that holds every user entry, "Trash" the trash.
    const Leftovers apps =
        AppEngine::leftovers(h.app("Applications", "applications"), {}, h.sources);
    const Leftovers trash = AppEngine::leftovers(h.app("Trash", "trash"), {}, h.sources);
    EXPECT_TRUE(apps.support.empty()) << ::testing::PrintToString(pathsOf(apps.support));
    EXPECT_TRUE(trash.support.empty()) << ::testing::PrintToString(pathsOf(trash.support));
}

// An entry under the separate root is shared by all users. The dpkg package that lists it gives
// the size as 245 KiB installed, i.e. 245 * 1024 bytes, and the user's cache still matches through
// the identifier.
TEST(AppLeftovers, AnEntryOutsideTheHomeFolderIsForAllUsers) {
    Home h;
    const std::string entry = h.dir / "root/usr/share/applications/vim.desktop";
    AppFixture::writeEntry(entry, "Vim");
    AppFixture::writeDpkg(
        h.dir / "root/var/lib/dpkg",
        {{"vim-common", "install ok installed", 245, {"/usr/share/applications/vim.desktop"}}});
    h.folder(".cache/vim");

    const Leftovers vim = AppEngine::leftovers({"Vim", entry, "vim", 0}, {}, h.sources);
    EXPECT_TRUE(vim.forAllUsers);
    EXPECT_EQ(vim.app.size, 245 * 1024);
    EXPECT_EQ(pathsOf(vim.caches), (Paths{h.at(".cache/vim")}));
    EXPECT_FALSE(AppEngine::leftovers(h.app("Mine", "mine"), {}, h.sources).forAllUsers);

    // A home of "/" would hold the whole machine.
    AppSources rootHome = h.sources;
    // With home set to "/", every entry lies under home, yet it is still treated as for all users.
    rootHome.home = "/";
    EXPECT_TRUE(AppEngine::leftovers(h.app("Mine", "mine"), {}, rootHome).forAllUsers);
}

// Every leftover of `left`, relative to `home`, in the order listed.
Paths relativeLeftovers(const Leftovers& left, const std::string& home) {
    // Strips the home prefix and its '/', listing support, caches, prefs, logs and other in that
    // order.
    Paths paths;
    for (const auto* list : {&left.support, &left.caches, &left.prefs, &left.logs, &left.other})
        for (const PathSize& item : *list)
            paths.push_back(item.path.substr(home.size() + 1));
    return paths;
}

// A desktop with a native Steam and its Flatpak, a per-user Flatpak named after a shared
// folder, and per-user entries whose names are common words or another's identifier.
struct Desktop : Home {
    // Sets up a package-installed native client and a system Flatpak of it that share one display
    // name, a per-user Flatpak named by a common word, and three per-user entries. It adds folders
    // that only some of these may claim.
    std::string root = dir / "root";
    std::string userFlatpak = home + "/.local/share/flatpak";

    Desktop() {
        AppFixture::writeEntry(root + "/usr/share/applications/steam.desktop", "Steam",
                               "Exec=steam %U\n");
        // Installed by the package alongside the entry, so the dpkg data lists both files.
        Fixture::writeFile(root + "/usr/bin/steam", 3000);
        ::chmod((root + "/usr/bin/steam").c_str(), 0755);
        AppFixture::writeDpkg(root + "/var/lib/dpkg",
                              {{"steam-installer",
                                "install ok installed",
                                40,
                                {"/usr/share/applications/steam.desktop", "/usr/bin/steam"}}});
        AppFixture::writeEntry(root + "/var/lib/flatpak/exports/share/applications/"
                                      "com.valvesoftware.Steam.desktop",
                               "Steam", "X-Flatpak=com.valvesoftware.Steam\n");
        Fixture::writeFile(root + "/var/lib/flatpak/app/com.valvesoftware.Steam/current/x", 9000);
        AppFixture::writeEntry(
            userFlatpak + "/exports/share/applications/org.gnome.font-viewer.desktop", "Fonts",
            "X-Flatpak=org.gnome.font-viewer\nExec=/usr/bin/flatpak run org.gnome.font-viewer\n");
        Fixture::writeFile(userFlatpak + "/app/org.gnome.font-viewer/current/x", 7000);
        app("Notes", "org.example.Jotter");
        app("Foo", "Foo.Tool");
        app("Foo Helper", "foo-helper");

        folder(".local/share/Steam/steamapps");
        folder(".var/app/com.valvesoftware.Steam");
        folder(".local/share/fonts");
        folder(".var/app/org.gnome.font-viewer");
        folder(".config/notes");
        folder(".local/share/Notes");
        folder(".config/org.example.Jotter");
        folder(".cache/foo");
        folder(".config/foo-helper");
    }
    // Finds the first listed app with this name whose path lies under the given prefix. Throwing
    // when none does ends the test instead of returning a dangling reference.
    const AppRecord& named(const std::vector<AppRecord>& apps, const std::string& name,
                           const std::string& under) const {
        for (const AppRecord& a : apps)
            if (a.name == name && a.path.starts_with(under)) return a;
        throw std::runtime_error("not listed: " + name);
    }
};

TEST(AppLeftovers, IdentifiersClaimAndNeverWhatOthersOrTheDesktopShare) {
    Desktop d;
    const auto apps = AppEngine::listApps(AppEngine::kPaneLimit, d.sources);
    const std::string systemApps = d.root + "/usr/share/applications";
    const std::string userApps = d.home + "/.local/share/applications";

    const AppRecord& nativeSteam = d.named(apps, "Steam", systemApps);
    // The native client's identifiers come from the program its Exec runs and from the dpkg
    // package that owns the entry.
    EXPECT_EQ(nativeSteam.identifiers, (Paths{"steam", "steam-installer"}));
    const AppRecord& fonts = d.named(apps, "Fonts", d.userFlatpak);
    EXPECT_EQ(fonts.identifiers, (Paths{"org.gnome.font-viewer"}))
        << "the program a Flatpak's Exec starts is flatpak's, not the application's";

    // Each case lists, relative to home, what the app may claim given the other apps listed. A
    // Flatpak claims its .var/app folder but not the fonts folder, and the native client claims
    // its whole data folder under .local/share. A name without identifier backing claims nothing.
    // "Foo" loses ".config/foo-helper" when the listed "foo-helper" identifier also matches it,
    // and keeps it when nothing else is listed.
    const struct {
        const AppRecord& app;
        std::vector<AppRecord> listed;
        Paths leftovers;
    } cases[] = {
        // A Flatpak keeps its data in ~/.var/app; "Fonts" is no claim on the user's fonts.
        {fonts, apps, {".var/app/org.gnome.font-viewer"}},
        {d.named(apps, "Steam", d.root + "/var/lib/flatpak"),
         apps,
         {".var/app/com.valvesoftware.Steam"}},
        {nativeSteam, apps, {".local/share/Steam"}},
        // A display name alone is no claim, however common the word.
        {d.named(apps, "Notes", userApps), apps, {".config/org.example.Jotter"}},
        // Backed by the identifier's first part, the name claims; not what another
        // listed application's identifier matches as well.
        {d.named(apps, "Foo", userApps), apps, {".cache/foo"}},
        {d.named(apps, "Foo", userApps), {}, {".cache/foo", ".config/foo-helper"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeLeftovers(AppEngine::leftovers(c.app, c.listed, d.sources), d.home),
                  c.leftovers)
            << c.app.path;

    // A per-user copy of the native entry shares its identifier: the client's library is
    // not this copy's to take while the native one is listed.
    const AppRecord copy = d.app("Steam", "steam");
    EXPECT_EQ(relativeLeftovers(AppEngine::leftovers(copy, apps, d.sources), d.home), Paths{});
    EXPECT_EQ(relativeLeftovers(AppEngine::leftovers(copy, {copy}, d.sources), d.home),
              Paths{".local/share/Steam"});

    // A per-user Flatpak is the user's own, and its installed folder under the user's Flatpak tree
    // is its own path.
    const Leftovers fontViewer = AppEngine::leftovers(fonts, apps, d.sources);
    EXPECT_FALSE(fontViewer.forAllUsers);
    EXPECT_EQ(fontViewer.ownPath, d.userFlatpak + "/app/org.gnome.font-viewer");
}

// Files reached through ".." or through a folder of home that links elsewhere are not the
// application's: neither its AppImage nor its leftovers.
TEST(AppLeftovers, NothingThatResolvesOutsideTheHomeFolder) {
    // Exec paths that reach outside home through "..", through a linked folder or through a linked
    // file are not the app's own, so app.size stays the entry's. ".cache" links out, so its victim
    // folder is not claimed. ".config/victim" is itself a link lying in home and is listed, since
    // moving it moves only the link.
    Home h;
    const std::string outside = h.dir / "outside";
    Fixture::writeFile(outside + "/Victim.AppImage", 100000);
    Fixture::writeFile(outside + "/Apps/Other.AppImage", 100000);
    Fixture::makeDirs(h.at("Links"));
    Fixture::symlink(outside + "/Apps", h.at("Apps"));
    Fixture::symlink(outside + "/Victim.AppImage", h.at("Links/Linked.AppImage"));
    Fixture::writeFile(h.at("Mine/Mine.AppImage"), 100000);
    // A leftover root that links out, and a leftover that is itself a link (only the link
    // would move).
    Fixture::writeFile(outside + "/cache/victim/data", 5000);
    Fixture::symlink(outside + "/cache", h.at(".cache"));
    Fixture::writeFile(outside + "/victim-config/data", 5000);
    Fixture::makeDirs(h.at(".config"));
    Fixture::symlink(outside + "/victim-config", h.at(".config/victim"));

    const struct {
        const char* program;
        bool own;
    } cases[] = {
        {"/../outside/Victim.AppImage", false},
        {"/Apps/Other.AppImage", false},
        {"/Links/Linked.AppImage", false},
        {"/Mine/Mine.AppImage", true},
    };
    for (const auto& c : cases) {
        const std::string program = h.home + c.program;
        // The path in Exec is quoted and followed by %U, so the program must be taken from inside
        // the quotes.
        const Leftovers left = AppEngine::leftovers(
            h.app("Victim", "victim", "Exec=\"" + program + "\" %U\n"), {}, h.sources);
        EXPECT_FALSE(left.forAllUsers) << program << ": the entry is the user's own";
        EXPECT_EQ(left.home, h.home);
        if (c.own) {
            EXPECT_EQ(left.ownPath, h.at("Mine/Mine.AppImage"));
            EXPECT_GE(left.app.size, 100000);
        } else {
            EXPECT_EQ(left.ownPath, std::nullopt) << program;
            EXPECT_LT(left.app.size, 100000) << program << ": the entry alone";
        }
        EXPECT_EQ(relativeLeftovers(left, h.home), Paths{".config/victim"}) << program;
    }
}

// A needle matches at the start of the name, followed by the end or a separator. A longer word, a
// needle later in the name or a name shorter than the needle does not match.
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

    // The category comes from the first root below home, so "Library/Caches/Library/Application
    // Support" still counts as caches.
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

    // Built from a home with a trailing '/', the roots still hold no double slash. There are 14 of
    // them, with Library ones first and snap last.
    const auto roots = AppEngine::leftoverRoots("/home/ann/");
    ASSERT_EQ(roots.size(), 14u);
    EXPECT_EQ(roots.front(), "/home/ann/Library/Application Support");
    EXPECT_EQ(roots[8], "/home/ann/.local/share");
    EXPECT_EQ(roots.back(), "/home/ann/snap");
}

// Apps are grouped by identifier. Apps with no identifier or an empty one are ignored, and an
// identifier held by one app makes no group. Groups come largest first (three of "a", then two of
// "b"), and within a group by size from largest down, equal sizes keeping input order: a2 (7),
// then a1 and a3 (1 each).
TEST(AppGroups, SharedIdentifiersLargestGroupFirst) {
    // Name and path are both the given text; the last figure is the size the groups are ordered
    // by.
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
    // With no identifier shared, no group is formed.
    EXPECT_TRUE(AppEngine::duplicateBundleGroups({apps[2], apps[4], apps[7]}).empty());
}

} // namespace
