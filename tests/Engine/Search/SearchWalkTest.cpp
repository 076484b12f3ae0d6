// SPDX-License-Identifier: MIT
#include "Engine/Search/SearchWalk.hpp"

#include "support/ScopedEnv.hpp"
#include "support/TempDir.hpp"
#include "support/TmpfsMount.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The filter and limits default to empty, which keeps at most 120 paths, as the limit test shows.
std::vector<std::string> walk(const std::string& scope, const std::string& name,
                              SearchFilter filter = {}, SearchWalk::Limits limits = {}) {
    return SearchWalk::find(SearchWalk::Request{scope, name, filter}, limits);
}

// Used where the file system's listing order would decide the order of results.
std::set<std::string> asSet(const std::vector<std::string>& paths) {
    return {paths.begin(), paths.end()};
}

// Access and modification times are both set to secondsAgo before now, on a link itself rather
// than its target. A failed ASSERT returns only from this helper.
void setMtime(const std::string& path, double secondsAgo) {
    const auto when = static_cast<time_t>(::time(nullptr) - static_cast<time_t>(secondsAgo));
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// What a walk must leave out, beside what it must find.
TEST(SearchWalk, ListsMatchesAndLeavesOutWhatItMustNotEnter) {
    TempDir dir;
    TempDir outside;
    const std::string root = dir / "home";
    // With the data folder at root/share, share/Trash/files is left out while share/other is
    // walked.
    const ScopedEnv dataHome("XDG_DATA_HOME", root + "/share");
    for (const char* file :
         {"report.txt", "Report-Q3.PDF", "notes.md", "docs/annual-report.doc",
          "docs/deeper/report.log", "share/other/report.md", "left/report-2", "left/x/report-3",
          "right/report-2", "right/x/report-3", ".hidden/report.txt", ".report",
          "share/Trash/files/report.txt", "data/.Trash-1000/files/report.txt",
          "Backups.backupdb/report.txt", "bad\nname/report.txt", "report\n.txt", "report\xFF.txt",
          "bad\xFFname/report.txt"})
        Fixture::writeFile(root + "/" + file, 10);
    // A folder whose name matches is listed like a file.
    Fixture::makeDirs(root + "/reports");
    // A FIFO whose name matches is not among the results.
    ASSERT_EQ(::mkfifo((root + "/report.fifo").c_str(), 0600), 0);
    Fixture::writeFile(outside / "report-outside.txt", 10);
    // elsewhere leads outside the root and is not followed. report-link is listed for its own
    // name, though its target is notes.md.
    Fixture::symlink(outside.path(), root + "/elsewhere");
    Fixture::symlink(root + "/notes.md", root + "/report-link");

    // Matching ignores case. Hidden entries, trash folders, the backup folder, the FIFO, and any
    // name at any level with a line break or invalid bytes are left out.
    const auto found = walk(root, "REPORT");
    EXPECT_EQ(asSet(found), (std::set<std::string>{
                                root + "/report.txt", root + "/Report-Q3.PDF", root + "/reports",
                                root + "/report-link", root + "/docs/annual-report.doc",
                                root + "/docs/deeper/report.log", root + "/share/other/report.md",
                                root + "/left/report-2", root + "/left/x/report-3",
                                root + "/right/report-2", root + "/right/x/report-3"}));
    // Breadth first: no path comes before a shallower one (left/ and right/ tell it from
    // depth first, whichever the file system lists first).
    std::vector<long> depths;
    // Depth is the count of '/' after the root, so root/report.txt has depth 1 and
    // root/left/x/report-3 depth 3.
    for (const std::string& path : found)
        depths.push_back(
            std::count(path.begin() + static_cast<long>(root.size()), path.end(), '/'));
    EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));
}

TEST(SearchWalk, StopsAtTheLimitAndWhenAbandoned) {
    TempDir dir;
    for (int i = 0; i < 130; ++i)
        Fixture::writeText(dir / ("match-" + std::to_string(i)), "x");
    // 130 files match, but the default limit keeps 120.
    EXPECT_EQ(walk(dir.path(), "match").size(), 120u);
    // The limits are the most paths to keep, a time budget and an optional abandon flag.
    EXPECT_EQ(walk(dir.path(), "match", {}, {5, std::chrono::seconds(15), nullptr}).size(), 5u);
    // A flag that is already set, or a zero time budget, ends the walk before anything is kept.
    const std::atomic<bool> abandoned{true};
    EXPECT_TRUE(walk(dir.path(), "match", {}, {120, std::chrono::seconds(15), &abandoned}).empty());
    EXPECT_TRUE(
        walk(dir.path(), "match", {}, {120, std::chrono::milliseconds(0), nullptr}).empty());
}

// Without a name the walk lists files (and folders only for the folder kinds), and the
// filter is applied as it walks: the paths it hands over are matches already.
TEST(SearchWalk, FilterAloneListsOnlyWhatPasses) {
    TempDir dir;
    // In breadth order the 150 small files come before the big one, so cutting at 120 paths before
    // filtering would lose it.
    for (int i = 0; i < 150; ++i)
        Fixture::writeText(dir / ("small/f" + std::to_string(i) + ".txt"), "x");
    Fixture::allocateFile(dir / "small/deep/big.mov", 2 * 1048576);
    Fixture::writeFile(dir / "old.txt", 10);
    // 40 days old, outside the 30-day filter below.
    setMtime(dir / "old.txt", 40 * 86400.0);
    Fixture::makeDirs(dir / "Tool.app");
    Fixture::writeFile(dir / "Note.app", 1);

    SearchFilter big;
    big.minBytes = 1048576;
    // Only the big file passes; neither the small files nor any folder is listed.
    EXPECT_EQ(walk(dir.path(), "", big), std::vector<std::string>{dir / "small/deep/big.mov"});

    SearchFilter video;
    video.kind = FileKind::video;
    EXPECT_EQ(walk(dir.path(), "", video), std::vector<std::string>{dir / "small/deep/big.mov"});

    SearchFilter folders;
    folders.kind = FileKind::folder;
    // The folder kind lists plain folders below the scope, not the scope itself and not Tool.app.
    EXPECT_EQ(asSet(walk(dir.path(), "", folders)),
              (std::set<std::string>{dir / "small", dir / "small/deep"}));

    SearchFilter apps;
    apps.kind = FileKind::app;
    // Tool.app counts as an application as a folder, Note.app as a file.
    EXPECT_EQ(asSet(walk(dir.path(), "", apps)),
              (std::set<std::string>{dir / "Tool.app", dir / "Note.app"}));

    SearchFilter recent;
    recent.days = 30;
    const auto recentFiles = walk(dir.path(), "f1", recent);
    EXPECT_EQ(recentFiles.size(), 61u); // f1, f10-f19, f100-f149
    EXPECT_TRUE(walk(dir.path(), "old", recent).empty());
}

// Applications here are desktop entries and AppImages; for that kind the walk also looks in
// the user's applications folder, hidden as its path is, and nowhere else hidden.
TEST(SearchWalk, ApplicationsIncludeTheUsersDesktopEntries) {
    TempDir dir;
    const std::string root = dir / "home";
    // The data folder is hidden, yet its applications folder is walked for the app kind.
    const ScopedEnv dataHome("XDG_DATA_HOME", root + "/.local/share");
    for (const char* file :
         {".local/share/applications/editor.desktop", ".local/share/applications/notes.txt",
          ".local/share/applications/wine/Programs/Game.DESKTOP",
          ".local/share/applications/.hidden.desktop", ".local/share/other/stray.desktop",
          ".config/autostart/agent.desktop", "Apps/Tool.AppImage", "Desktop/launcher.desktop",
          "Downloads/readme.desktop.txt", "Note.app"})
        Fixture::writeFile(root + "/" + file, 10);
    Fixture::makeDirs(root + "/Tool.app");
    Fixture::makeDirs(root + "/folder.desktop");
    // A link inside the applications folder back to Apps is not followed.
    Fixture::symlink(root + "/Apps", root + "/.local/share/applications/linked");

    SearchFilter apps;
    apps.kind = FileKind::app;
    // Desktop entries are found in the applications folder and its subfolders whatever the case of
    // the extension. A hidden entry there, other hidden folders, notes.txt, readme.desktop.txt and
    // the folder.desktop folder are left out.
    const std::set<std::string> expected{
        root + "/.local/share/applications/editor.desktop",
        root + "/.local/share/applications/wine/Programs/Game.DESKTOP",
        root + "/Apps/Tool.AppImage",
        root + "/Desktop/launcher.desktop",
        root + "/Note.app",
        root + "/Tool.app"};
    EXPECT_EQ(asSet(walk(root, "", apps)), expected);
    // A name narrows the app results inside the applications folder too.
    EXPECT_EQ(walk(root, "EDIT", apps),
              std::vector<std::string>{root + "/.local/share/applications/editor.desktop"});

    // Other kinds leave the folder out, as every hidden one.
    SearchFilter documents;
    documents.kind = FileKind::document;
    // For other kinds, or no kind at all, the hidden applications folder is not walked.
    EXPECT_TRUE(walk(root, "notes", documents).empty());
    EXPECT_TRUE(walk(root, "editor").empty());

    // An applications folder that is not hidden is walked once.
    const ScopedEnv visible("XDG_DATA_HOME", root + "/Desktop");
    Fixture::writeFile(root + "/Desktop/applications/viewer.desktop", 10);
    EXPECT_EQ(walk(root, "viewer", apps),
              std::vector<std::string>{root + "/Desktop/applications/viewer.desktop"});
}

TEST(SearchWalk, StaysOnItsFileSystem) {
    TempDir dir;
    Fixture::makeDirs(dir / "mounted");
    TmpfsMount mount(dir / "mounted");
    // Mounting usually needs privileges, so the test is skipped where it fails.
    if (!mount.isMounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    Fixture::writeFile(dir / "mounted/report.txt", 1);
    Fixture::writeFile(dir / "report.txt", 1);
    // The file on the mounted tmpfs is left out because the walk does not cross into another file
    // system.
    EXPECT_EQ(walk(dir.path(), "report"), std::vector<std::string>{dir / "report.txt"});
}

TEST(SearchWalk, UnreadableScopeListsNothing) {
    TempDir dir;
    // A missing scope, and a scope that is a plain file, both give an empty list rather than an
    // error.
    EXPECT_TRUE(walk(dir / "missing", "x").empty());
    Fixture::writeFile(dir / "file", 1);
    EXPECT_TRUE(walk(dir / "file", "").empty());
}

} // namespace
