// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppEngine.hpp"
#include "Engine/Apps/DpkgDatabase.hpp"
#include "Engine/System/Shell.hpp"

#include "support/AppFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using AppFixture::writeEntry;

// Collects the names in listing order, so one comparison checks both which entries were listed and
// their order, and a failed count can print them all.
std::vector<std::string> namesOf(const std::vector<AppRecord>& apps) {
    std::vector<std::string> names;
    for (const AppRecord& app : apps)
        names.push_back(app.name);
    return names;
}

// Returns the first record with that name, or nullptr if there is none; the pointer points into
// apps and is valid only while that vector lives.
const AppRecord* named(const std::vector<AppRecord>& apps, const std::string& name) {
    for (const AppRecord& app : apps)
        if (app.name == name) return &app;
    return nullptr;
}

// A machine in a temporary folder: the home folder's entries, /usr/share's, a system
// Flatpak, and a package database that owns one entry.
struct Machine {
    // Members initialise in declaration order, so dir must come first: every path below is built
    // from it, and sources needs root and home already set.
    TempDir dir;
    std::string root = dir / "root";
    std::string home = dir / "home";
    std::string userApps = home + "/.local/share/applications";
    std::string systemApps = root + "/usr/share/applications";
    AppSources sources = AppSources::under(root, home);

    // Six entries are listable here: Vim, Shared Root and KDE Foo in the system folder, Shared
    // User and Tool in the user's, and Paint from the Flatpak. The hidden, quiet, Link-typed, .txt
    // and FIFO files must all be passed over.
    Machine() {
        writeEntry(systemApps + "/vim.desktop", "Vim");
        writeEntry(systemApps + "/shared.desktop", "Shared Root");
        writeEntry(systemApps + "/kde/foo.desktop", "KDE Foo");
        // vim-common is installed and owns vim.desktop, so Vim's size comes from its 245 KiB.
        // old-tool is only in config-files state, so it names an owner for shared.desktop but
        // gives it no size.
        AppFixture::writeDpkg(
            root + "/var/lib/dpkg",
            {{"vim-common", "install ok installed", 245, {"/usr/share/applications/vim.desktop"}},
             {"old-tool",
              "deinstall ok config-files",
              900,
              {"/usr/share/applications/shared.desktop"}}});

        // The same file name in both folders is listed twice, once for each folder, under its own
        // Name.
        writeEntry(userApps + "/shared.desktop", "Shared User");
        writeEntry(userApps + "/hidden.desktop", "Hidden", "Hidden=true\n");
        writeEntry(userApps + "/quiet.desktop", "Quiet", "NoDisplay=true\n");
        Fixture::writeText(userApps + "/link.desktop", "[Desktop Entry]\nType=Link\nName=L\n");
        Fixture::writeText(userApps + "/readme.txt", "[Desktop Entry]\nType=Application\nName=T\n");
        // A FIFO with a .desktop name would block a plain open; if it cannot be made, the test
        // throws rather than run without that case.
        if (::mkfifo((userApps + "/pipe.desktop").c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo");
        // Tool's Exec points at this file outside any package, so its size is what du reports for
        // it: at least the 300000 bytes written.
        Fixture::writeFile(home + "/Apps/Tool.AppImage", 300000);
        writeEntry(userApps + "/tool.desktop", "Tool",
                   "Exec=\"" + home + "/Apps/Tool.AppImage\" %U\n");

        // The X-Flatpak key ties the exported entry to app/org.example.Paint, and Paint's size is
        // what du reports for that whole folder.
        const std::string flatpak = root + "/var/lib/flatpak";
        writeEntry(flatpak + "/exports/share/applications/org.example.Paint.desktop", "Paint",
                   "X-Flatpak=org.example.Paint\n");
        Fixture::writeFile(flatpak + "/app/org.example.Paint/current/files/paint", 200000);
    }
};

TEST(AppList, EntriesOfEveryDataFolderWithTheirSizes) {
    Machine m;
    const auto apps = AppEngine::listApps(AppEngine::kPaneLimit, m.sources);
    // Checks that exactly the six listable entries came back, and prints their names if not.
    ASSERT_EQ(apps.size(), 6u) << ::testing::PrintToString(namesOf(apps));

    const AppRecord* tool = named(apps, "Tool");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->path, m.userApps + "/tool.desktop");
    // The identifier is the file name without ".desktop".
    EXPECT_EQ(tool->bundleId, "tool");
    EXPECT_EQ(tool->size, Shell::duBytes(m.home + "/Apps/Tool.AppImage"));
    EXPECT_GE(tool->size, 300000);

    const AppRecord* paint = named(apps, "Paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->size, Shell::duBytes(m.root + "/var/lib/flatpak/app/org.example.Paint"));
    EXPECT_GE(paint->size, 200000);

    EXPECT_EQ(named(apps, "Vim")->size, 245 * 1024);
    // A subfolder of the applications folder becomes part of the identifier: kde/foo.desktop gives
    // "kde-foo".
    EXPECT_EQ(named(apps, "KDE Foo")->bundleId, "kde-foo");
    // A package that is not installed any more gives no size: the file's own counts.
    EXPECT_EQ(named(apps, "Shared Root")->size,
              Fixture::allocatedBytes(m.systemApps + "/shared.desktop"));
    // The user's shared.desktop is owned by no package, so it also counts only its own allocated
    // bytes.
    EXPECT_EQ(named(apps, "Shared User")->size,
              Fixture::allocatedBytes(m.userApps + "/shared.desktop"));

    // Tool (at least 300000) comes before Vim (250880), which comes before Paint (at least
    // 200000). The three single-file entries have equal sizes and keep the order they were read
    // in: the user's folder first, then kde/foo before shared in the system folder.
    EXPECT_EQ(namesOf(apps), (std::vector<std::string>{"Tool", "Vim", "Paint", "Shared User",
                                                       "KDE Foo", "Shared Root"}))
        << "largest first; equal sizes keep the listing order";
}

// Gives the file execute permission, so it can stand as the program an Exec line starts.
void writeProgram(const std::string& path, std::int64_t bytes) {
    Fixture::writeFile(path, bytes);
    ::chmod(path.c_str(), 0755);
}

// What an application is, as installed: the packages of its entry and of the program its
// Exec starts (found through the search path and links), each once; for a per-user entry
// its own files.
TEST(AppList, SizeIsWhatItsPackagesOrOwnFilesHold) {
    TempDir dir;
    const std::string root = dir / "root";
    const std::string home = dir / "home";
    const std::string systemApps = root + "/usr/share/applications";
    const std::string userApps = home + "/.local/share/applications";
    // The program through an alternatives link, as Debian installs vim.
    writeEntry(systemApps + "/vim.desktop", "Vim", "Exec=vim %F\n");
    writeProgram(root + "/usr/bin/vim.basic", 1000);
    Fixture::makeDirs(root + "/etc/alternatives");
    // Both links are relative, so the chain /usr/bin/vim, then /etc/alternatives/vim, then
    // /usr/bin/vim.basic resolves inside root and not on the real machine.
    Fixture::symlink("../../usr/bin/vim.basic", root + "/etc/alternatives/vim");
    Fixture::symlink("../../etc/alternatives/vim", root + "/usr/bin/vim");
    // The env word and its LANG=C assignment are skipped, so the program is tool.
    writeEntry(systemApps + "/tool.desktop", "Tool", "Exec=env LANG=C tool --new\n");
    // The tool package owns both the entry and the program, yet it is counted once: 700 KiB, not
    // 1400.
    writeProgram(root + "/usr/bin/tool", 1000);
    // A merged /usr: the package lists /bin/old, the search path finds /usr/bin/old.
    writeEntry(systemApps + "/old.desktop", "Old", "Exec=old\n");
    writeProgram(root + "/usr/bin/old", 1000);
    // With /bin linked to usr/bin, the package's /bin/old and the /usr/bin/old found on the search
    // path are the same file.
    Fixture::symlink("usr/bin", root + "/bin");
    writeEntry(systemApps + "/thing.desktop", "Thing", "Exec=" + root + "/usr/lib/thing/run\n");
    writeProgram(root + "/usr/lib/thing/run", 1000);
    // vim-runtime owns neither Vim's entry nor its program, so its 36406 KiB are not in Vim's
    // expected 245 + 3650. Identifiers are package names without the ":amd64" suffix, in name
    // order: "old" comes before "old-data".
    AppFixture::writeDpkg(
        root + "/var/lib/dpkg",
        {{"vim-common", "install ok installed", 245, {"/usr/share/applications/vim.desktop"}},
         {"vim", "install ok installed", 3650, {"/usr/bin/vim.basic"}},
         {"vim-runtime", "install ok installed", 36406, {"/usr/share/vim/vim90/filetype.vim"}},
         {"tool",
          "install ok installed",
          700,
          {"/usr/share/applications/tool.desktop", "/usr/bin/tool"}},
         {"old-data", "install ok installed", 10, {"/usr/share/applications/old.desktop"}},
         {"old:amd64", "install ok installed", 20, {"/bin/old"}},
         {"thing", "install ok installed", 5, {"/usr/lib/thing/run"}}});
    // Per-user: an entry with its program below home, and a launcher of a system program.
    writeEntry(userApps + "/notes.desktop", "My Notes", "Exec=mynotes %f\n");
    // My Notes is a per-user entry, so its size is its own entry file plus its own program's
    // allocated bytes.
    writeProgram(home + "/.local/bin/mynotes", 300000);
    // Vim Here launches the system's vim, but as a per-user entry it counts only its own file and
    // not vim's packages.
    writeEntry(userApps + "/vim-here.desktop", "Vim Here", "Exec=vim\n");

    const auto apps = AppEngine::listApps(AppEngine::kPaneLimit, AppSources::under(root, home));
    const struct {
        const char* name;
        std::int64_t size;
        std::vector<std::string> identifiers;
    } cases[] = {
        {"Vim", (245 + 3650) * 1024, {"vim", "vim-common"}},
        {"Tool", 700 * 1024, {"tool"}},
        {"Old", (10 + 20) * 1024, {"old", "old-data"}},
        {"Thing", 5 * 1024, {"thing"}},
        {"My Notes",
         Fixture::allocatedBytes(userApps + "/notes.desktop") +
             Fixture::allocatedBytes(home + "/.local/bin/mynotes"),
         {"notes"}},
        {"Vim Here", Fixture::allocatedBytes(userApps + "/vim-here.desktop"), {"vim-here"}},
    };
    for (const auto& c : cases) {
        const AppRecord* app = named(apps, c.name);
        ASSERT_TRUE(app) << c.name;
        EXPECT_EQ(app->size, c.size) << c.name;
        EXPECT_EQ(app->identifiers, c.identifiers) << c.name;
    }
}

TEST(AppList, TheLimitCountsListedEntriesInFolderOrder) {
    Machine m;
    // The user's folder comes first: hidden, quiet, link and pipe entries take no place.
    EXPECT_EQ(namesOf(AppEngine::listApps(2, m.sources)),
              (std::vector<std::string>{"Tool", "Shared User"}));
    // The third place goes to KDE Foo, the system folder's first listed entry, and not to the
    // larger Vim. The limit cuts in folder order before sizes sort what is left, which is why Tool
    // still comes before Shared User.
    EXPECT_EQ(namesOf(AppEngine::listApps(3, m.sources)),
              (std::vector<std::string>{"Tool", "Shared User", "KDE Foo"}));
    // A limit of zero gives an empty list.
    EXPECT_TRUE(AppEngine::listApps(0, m.sources).empty());
}

TEST(AppList, SourcesOfThisMachineFollowTheEnvironment) {
    const AppSources sources = AppSources::under("/", "/home/ann");
    // The user's data folder is searched before the system ones, then the Flatpak exports of the
    // system and of the user, then snapd's entries.
    EXPECT_EQ(sources.dataDirs,
              (std::vector<std::string>{"/home/ann/.local/share", "/usr/local/share", "/usr/share",
                                        "/var/lib/flatpak/exports/share",
                                        "/home/ann/.local/share/flatpak/exports/share",
                                        "/var/lib/snapd/desktop"}));
    EXPECT_EQ(sources.dpkgDir, "/var/lib/dpkg");
    // With a root of "/", unrooted returns the path unchanged.
    EXPECT_EQ(sources.unrooted("/usr/share/x"), "/usr/share/x");
    EXPECT_EQ(AppSources::under("/fx", "/h").unrooted("/fx/usr/share/x"), "/usr/share/x");
    // The root is removed only at a path boundary: "/fxy/usr" does not start with the folder
    // "/fx", so it is kept whole.
    EXPECT_EQ(AppSources::under("/fx", "/h").unrooted("/fxy/usr"), "/fxy/usr");
}

TEST(DpkgDatabase, OwnersAndSizesOfInstalledPackages) {
    TempDir dir;
    AppFixture::writeDpkg(dir.path(), {{"libfoo:amd64", "install ok installed", 10, {"/usr/a"}},
                                       {"bar", "install ok installed", 3, {"/usr/b"}},
                                       {"gone", "deinstall ok config-files", 5, {"/usr/c"}}});
    // owners maps each asked path to the package whose list names it; "/usr/z" is in no list and
    // is left out of the map.
    const auto owners = DpkgDatabase::owners(dir.path(), {"/usr/a", "/usr/b", "/usr/c", "/usr/z"});
    EXPECT_EQ(owners, (std::map<std::string, std::string>{
                          {"/usr/a", "libfoo:amd64"}, {"/usr/b", "bar"}, {"/usr/c", "gone"}}));
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("libfoo:amd64")), 10 * 1024);
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("bar")), 3 * 1024);
    // A package in config-files state still owns its files but has no installed size.
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("gone")), std::nullopt);
    // A database folder that does not exist gives an empty map.
    EXPECT_TRUE(DpkgDatabase::owners(dir / "missing", {"/usr/a"}).empty());
}

// A FIFO in a database file's place is never waited on, and an overlong line is passed
// over without losing the lines after it.
TEST(DpkgDatabase, ReadsWithoutBlockingAndWithinBounds) {
    TempDir dir;
    AppFixture::writeDpkg(dir.path(), {{"bar", "install ok installed", 3, {"/usr/b"}}});
    // The owner of a listed path is named after its .list file: "long". The 100000-character line
    // is skipped, and "/usr/last", which has no final newline, is still read.
    Fixture::writeText(dir / "info/long.list",
                       "/usr/x\n" + std::string(100000, 'y') + "\n/usr/after-long\n/usr/last");
    ASSERT_EQ(::mkfifo((dir / "info/pipe.list").c_str(), 0644), 0);
    EXPECT_EQ(DpkgDatabase::owners(dir.path(), {"/usr/b", "/usr/after-long", "/usr/last"}),
              (std::map<std::string, std::string>{
                  {"/usr/b", "bar"}, {"/usr/after-long", "long"}, {"/usr/last", "long"}}));

    ::unlink((dir / "status").c_str());
    // With a FIFO in place of status, the size lookup must return nullopt instead of waiting for a
    // writer.
    ASSERT_EQ(::mkfifo((dir / "status").c_str(), 0644), 0);
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("bar")), std::nullopt);
}

} // namespace
