// SPDX-License-Identifier: MIT
#include "App/Session/ScanSession.hpp"
#include "Engine/System/UserDirs.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/SessionTestSeam.hpp"
#include "support/TmpfsMount.hpp"

#include <QtTest>
#include <sys/stat.h>

namespace {

// Uses lstat, so a symlink counts as present even when its target is gone; only a missing entry
// itself gives false.
bool present(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

class TrashEmptyingTest : public QObject {
    Q_OBJECT

private slots:
    // The test runner's home is a temporary one; its trash is the only folder emptied.
    void emptyingForgetsWhatCanNoLongerBePutBack() {
        SessionFixture f;
        SessionConfig config = f.config();
        // Only the home trash is emptied, so the file trashed below lands there and nothing else
        // is touched.
        config.trashFolders = [] { return std::vector<std::string>{UserDirs::homeTrash()}; };
        ScanSession session(config);
        session.waitForIdle();
        TempDir dir;
        Fixture::writeFile(dir / "old.bin", 300000);
        QVERIFY(SessionFixture::scanAndWait(session, dir.path()));
        // Focuses the one scanned child, old.bin, of the root at the front of the stack, so
        // trashFocused moves exactly that file.
        session.setFocused(
            NodeRef(nodeIn(session.stack().front(), session.stack().front()->children.front())));
        session.trashFocused();
        QVERIFY(session.waitForIdle());
        QCOMPARE(session.lastTrashedItems().size(), std::size_t{1});
        // Rereads the disk so trashCount reflects the one moved item before emptying starts.
        session.refreshDisk();
        QCOMPARE(session.trashCount(), 1);

        // Expected twice, once when emptying starts and once when it ends; the second emptyTrash
        // call adds no change.
        QSignalSpy running(&session, &ScanSession::emptyingTrashChanged);
        session.emptyTrash();
        QVERIFY(session.emptyingTrash());
        session.emptyTrash(); // ignored while the first runs
        QVERIFY(session.waitForIdle());
        QCOMPARE(running.count(), 2);
        QVERIFY(!session.emptyingTrash());
        QVERIFY(session.lastTrashedItems().empty());
        QCOMPARE(session.trashCount(), 0);
        QVERIFY(!present(dir / "old.bin"));
        // A toast may be absent or carry another message; only one starting with "Could not" fails
        // the test.
        QVERIFY(!session.toast() || !session.toast()->startsWith("Could not"));
    }

    void aFailedEmptyingIsSaidAndKeepsWhatStayed() {
        TempDir trash;
        Fixture::writeFile(trash / "files/gone.bin", 100);
        // Each trashed item has a file under files/ and a record under info/, so emptying finds
        // both gone.bin and stuck.
        Fixture::writeText(trash / "info/gone.bin.trashinfo", "[Trash Info]\n");
        Fixture::writeText(trash / "info/stuck.trashinfo", "[Trash Info]\n");
        QVERIFY(::mkdir((trash / "files/stuck").c_str(), 0700) == 0);
        // Emptying never crosses into another file system, so a mount there stays.
        TmpfsMount mount(trash / "files/stuck");
        // Without the mount, stuck would be removed like gone.bin and the failure path would not
        // be reached.
        if (!mount.isMounted()) QSKIP("cannot mount a tmpfs here");

        SessionFixture f;
        SessionConfig config = f.config();
        config.trashFolders = [&] { return std::vector<std::string>{trash.path()}; };
        ScanSession session(config);
        session.waitForIdle();
        // Seeds the put-back list directly as original and trash path pairs; only the stuck pair
        // should survive, leaving a trash count of 1.
        SessionTestSeam::setLastTrashed(session, {{"/was/gone.bin", trash / "files/gone.bin"},
                                                  {"/was/stuck", trash / "files/stuck"}});

        session.emptyTrash();
        QVERIFY(session.waitForIdle());
        QCOMPARE(session.toast(), std::optional<QString>("Could not empty the Trash"));
        QCOMPARE(session.lastTrashedItems().size(), std::size_t{1});
        QCOMPARE(session.lastTrashedItems().front().original, std::string("/was/stuck"));
        QCOMPARE(session.trashCount(), 1);
    }
};

MERVANE_APP_TEST(TrashEmptyingTest);
#include "TrashEmptyingTest.moc"
