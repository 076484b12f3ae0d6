// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppEngine.hpp"
#include "Engine/Apps/DpkgDatabase.hpp"
#include "Engine/System/Shell.hpp"

#include "support/AppFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using AppFixture::writeEntry;

std::vector<std::string> namesOf(const std::vector<AppRecord>& apps) {
    std::vector<std::string> names;
    for (const AppRecord& app : apps)
        names.push_back(app.name);
    return names;
}

const AppRecord* named(const std::vector<AppRecord>& apps, const std::string& name) {
    for (const AppRecord& app : apps)
        if (app.name == name) return &app;
    return nullptr;
}

// A machine in a temporary folder: the home folder's entries, /usr/share's, a system
// Flatpak, and a package database that owns one entry.
struct Machine {
    TempDir dir;
    std::string root = dir / "root";
    std::string home = dir / "home";
    std::string userApps = home + "/.local/share/applications";
    std::string systemApps = root + "/usr/share/applications";
    AppSources sources = AppSources::under(root, home);

    Machine() {
        writeEntry(systemApps + "/vim.desktop", "Vim");
        writeEntry(systemApps + "/shared.desktop", "Shared Root");
        writeEntry(systemApps + "/kde/foo.desktop", "KDE Foo");
        AppFixture::writeDpkg(
            root + "/var/lib/dpkg",
            {{"vim-common", "install ok installed", 245, {"/usr/share/applications/vim.desktop"}},
             {"old-tool",
              "deinstall ok config-files",
              900,
              {"/usr/share/applications/shared.desktop"}}});

        writeEntry(userApps + "/shared.desktop", "Shared User");
        writeEntry(userApps + "/hidden.desktop", "Hidden", "Hidden=true\n");
        writeEntry(userApps + "/quiet.desktop", "Quiet", "NoDisplay=true\n");
        Fixture::writeText(userApps + "/link.desktop", "[Desktop Entry]\nType=Link\nName=L\n");
        Fixture::writeText(userApps + "/readme.txt", "[Desktop Entry]\nType=Application\nName=T\n");
        if (::mkfifo((userApps + "/pipe.desktop").c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo");
        Fixture::writeFile(home + "/Apps/Tool.AppImage", 300000);
        writeEntry(userApps + "/tool.desktop", "Tool",
                   "Exec=\"" + home + "/Apps/Tool.AppImage\" %U\n");

        const std::string flatpak = root + "/var/lib/flatpak";
        writeEntry(flatpak + "/exports/share/applications/org.example.Paint.desktop", "Paint",
                   "X-Flatpak=org.example.Paint\n");
        Fixture::writeFile(flatpak + "/app/org.example.Paint/current/files/paint", 200000);
    }
};

TEST(AppList, EntriesOfEveryDataFolderWithTheirSizes) {
    Machine m;
    const auto apps = AppEngine::listApps(AppEngine::kPaneLimit, m.sources);
    ASSERT_EQ(apps.size(), 6u) << ::testing::PrintToString(namesOf(apps));

    const AppRecord* tool = named(apps, "Tool");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->path, m.userApps + "/tool.desktop");
    EXPECT_EQ(tool->bundleId, "tool");
    EXPECT_EQ(tool->size, Shell::duBytes(m.home + "/Apps/Tool.AppImage"));
    EXPECT_GE(tool->size, 300000);

    const AppRecord* paint = named(apps, "Paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->size, Shell::duBytes(m.root + "/var/lib/flatpak/app/org.example.Paint"));
    EXPECT_GE(paint->size, 200000);

    EXPECT_EQ(named(apps, "Vim")->size, 245 * 1024);
    EXPECT_EQ(named(apps, "KDE Foo")->bundleId, "kde-foo");
    // A package that is not installed any more gives no size: the file's own counts.
    const auto sharedRoot = *named(apps, "Shared Root");
    EXPECT_EQ(sharedRoot.size, static_cast<std::int64_t>(
                                   Fixture::readText(m.systemApps + "/shared.desktop").size()));

    EXPECT_EQ(namesOf(apps), (std::vector<std::string>{"Tool", "Vim", "Paint", "Shared User",
                                                       "Shared Root", "KDE Foo"}))
        << "largest first; equal sizes keep the listing order";
    EXPECT_EQ(named(apps, "Shared User")->size, named(apps, "Shared Root")->size);
}

TEST(AppList, TheLimitCountsListedEntriesInFolderOrder) {
    Machine m;
    // The user's folder comes first: hidden, quiet, link and pipe entries take no place.
    EXPECT_EQ(namesOf(AppEngine::listApps(2, m.sources)),
              (std::vector<std::string>{"Tool", "Shared User"}));
    EXPECT_EQ(namesOf(AppEngine::listApps(3, m.sources)),
              (std::vector<std::string>{"Tool", "Shared User", "KDE Foo"}));
    EXPECT_TRUE(AppEngine::listApps(0, m.sources).empty());
}

TEST(AppList, SourcesOfThisMachineFollowTheEnvironment) {
    const AppSources sources = AppSources::under("/", "/home/ann");
    EXPECT_EQ(sources.dataDirs,
              (std::vector<std::string>{"/home/ann/.local/share", "/usr/local/share", "/usr/share",
                                        "/var/lib/flatpak/exports/share",
                                        "/home/ann/.local/share/flatpak/exports/share",
                                        "/var/lib/snapd/desktop"}));
    EXPECT_EQ(sources.dpkgDir, "/var/lib/dpkg");
    EXPECT_EQ(sources.unrooted("/usr/share/x"), "/usr/share/x");
    EXPECT_EQ(AppSources::under("/fx", "/h").unrooted("/fx/usr/share/x"), "/usr/share/x");
    EXPECT_EQ(AppSources::under("/fx", "/h").unrooted("/fxy/usr"), "/fxy/usr");
}

TEST(DpkgDatabase, OwnersAndSizesOfInstalledPackages) {
    TempDir dir;
    AppFixture::writeDpkg(dir.path(), {{"libfoo:amd64", "install ok installed", 10, {"/usr/a"}},
                                       {"bar", "install ok installed", 3, {"/usr/b"}},
                                       {"gone", "deinstall ok config-files", 5, {"/usr/c"}}});
    const auto owners = DpkgDatabase::owners(dir.path(), {"/usr/a", "/usr/b", "/usr/c", "/usr/z"});
    EXPECT_EQ(owners, (std::map<std::string, std::string>{
                          {"/usr/a", "libfoo:amd64"}, {"/usr/b", "bar"}, {"/usr/c", "gone"}}));
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("libfoo:amd64")), 10 * 1024);
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("bar")), 3 * 1024);
    EXPECT_EQ(DpkgDatabase::installedBytes(dir.path(), std::string("gone")), std::nullopt);
    EXPECT_TRUE(DpkgDatabase::owners(dir / "missing", {"/usr/a"}).empty());
}

} // namespace
