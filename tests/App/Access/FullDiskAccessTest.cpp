// SPDX-License-Identifier: MIT
#include "App/Access/FullDiskAccess.hpp"

#include "AppTest.hpp"
#include "support/TempDir.hpp"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class FullDiskAccessTest : public QObject {
    Q_OBJECT

private slots:
    void readablePathsAndFailures() {
        TempDir dir;
        Fixture::writeText(dir / "full/a.txt", "a");
        Fixture::writeText(dir / "empty.db", "");
        Fixture::writeText(dir / "data.db", "rows");
        QVERIFY(::mkdir((dir / "emptyFolder").c_str(), 0700) == 0);
        // "gone" is never created, so the link dangles.
        QVERIFY(::symlink((dir / "gone").c_str(), (dir / "dangling").c_str()) == 0);
        // A FIFO nobody writes to: opening it must not wait for a writer.
        QVERIFY(::mkfifo((dir / "fifo").c_str(), 0600) == 0);

        // Missing paths and dangling links are unreadable; folders (even empty), files (even
        // empty) and the FIFO count as readable.
        const std::pair<std::string, bool> cases[] = {
            {dir / "missing", false}, {dir / "full", true},     {dir / "emptyFolder", true},
            {dir / "data.db", true},  {dir / "empty.db", true}, {dir / "dangling", false},
            {dir / "fifo", true},
        };
        for (const auto& [path, readable] : cases)
            QVERIFY2(FullDiskAccess::canAccess(path) == readable, path.c_str());
    }

    void folderThatCannotBeListedFails() {
        // Root ignores mode bits, so mode 0 would prove nothing.
        if (::geteuid() == 0) QSKIP("root lists any folder");
        TempDir dir;
        Fixture::writeText(dir / "locked/inside.txt", "x");
        QVERIFY(::chmod((dir / "locked").c_str(), 0) == 0);
        QVERIFY(!FullDiskAccess::canAccess(dir / "locked"));
        // The mode is restored so TempDir can delete the tree.
        QVERIFY(::chmod((dir / "locked").c_str(), 0700) == 0);
    }

    void stopsAtTheFirstReadablePath() {
        std::vector<std::string> tried;
        // Records each path tried; only "b" counts as readable.
        const auto check = [&](const std::string& path) {
            tried.push_back(path);
            return path == "b";
        };
        QVERIFY(FullDiskAccess::anyReadable({"a", "b", "c", "d", "e"}, check));
        // The search stops at the first readable path: "c" onward is never tried.
        QCOMPARE(tried, (std::vector<std::string>{"a", "b"}));

        tried.clear();
        QVERIFY(!FullDiskAccess::anyReadable({"a", "c", "d"}, check));
        // With no hit, all three paths are tried.
        QCOMPARE(tried.size(), std::size_t{3});
    }

    void noneOfTheProbePathsExistingIsNoAccess() {
        TempDir home;
        const auto paths = FullDiskAccess::probePaths(home.path());
        // Five probe paths, the first being the per-user TCC database under the given home.
        QCOMPARE(paths.size(), std::size_t{5});
        QCOMPARE(paths.front(), home.path() + "/Library/Application Support/com.apple.TCC/TCC.db");
        // The system-wide database is the one path outside the home folder.
        Fixture::writeText(home / "Library/Mail/inbox", "m");
        // One readable probe, here a file under Library/Mail, is enough.
        QVERIFY(FullDiskAccess::anyReadable(paths));
        TempDir bare;
        std::vector<std::string> missing = FullDiskAccess::probePaths(bare.path());
        // The second probe path is dropped; the rest point into a bare home where none exists.
        missing.erase(missing.begin() + 1);
        QVERIFY(!FullDiskAccess::anyReadable(missing));
    }
};

MERVANE_APP_TEST(FullDiskAccessTest);
#include "FullDiskAccessTest.moc"
