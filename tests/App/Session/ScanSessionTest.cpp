// SPDX-License-Identifier: MIT
#include "App/Session/ScanSession.hpp"
#include "Engine/Store/DiskNodeJson.hpp"
#include "Engine/Store/ScanStore.hpp"

#include "Platform/Defaults.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/FifoTrap.hpp"

#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A small tree with real blocks: two folders, one file big enough to get a node.
void makeTree(const TempDir& dir) {
    // A gets two files and B one, so each depth-1 folder has its own children, and the "+ N more"
    // and node rules of the scan have a small file next to a big one.
    Fixture::writeFile(dir / "A/big.bin", 600000);
    Fixture::writeFile(dir / "A/small.txt", 1000);
    // B is the folder that completedScanPublishesAndStores later adds 1 MiB to, so the second scan
    // of the same root has a depth-1 folder whose size grew.
    Fixture::writeFile(dir / "B/other.bin", 300000);
}

} // namespace

// Each slot builds its own SessionFixture, so stored files and defaults written in one test never
// reach another.
class ScanSessionTest : public QObject {
    Q_OBJECT

private slots:
    // With no stored tree the session has no map, root, stats or history, but still reads the
    // recents, pins and excludes lists from the defaults as they are stored, in order.
    void firstLaunchIsIdle() {
        SessionFixture f;
        f.defaults.setValue("ostrel.recents", DefaultsStore::StringList{"/r1", "/r2"});
        f.defaults.setValue("ostrel.pins", DefaultsStore::StringList{"/p"});
        f.defaults.setValue("ostrel.excludes", DefaultsStore::StringList{"/x"});
        auto session = f.make();
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(session->stack().empty());
        QVERIFY(session->scanRoot().empty());
        QVERIFY(!session->stats());
        QVERIFY(session->historyPoints().empty());
        QCOMPARE(session->currentVolumeName(), QStringLiteral("Macintosh HD"));
        QCOMPARE(session->recents(), (std::vector<std::string>{"/r1", "/r2"}));
        QCOMPARE(session->pins(), (std::vector<std::string>{"/p"}));
        QCOMPARE(session->excludes(), (std::vector<std::string>{"/x"}));
        // With no "ostrel.filters" value the session starts from the built-in filter list, 12
        // entries here.
        QCOMPARE(session->filters().size(), std::size_t{12});
    }

    // Runs once without and once with a stored "ostrel.lastScanRoot", to show where the restored
    // scan root comes from in each case.
    void restoresTheLastMap() {
        const DiskNode tree{"ann",
                            "/home/ann",
                            4096,
                            true,
                            FileKind::folder,
                            {{"f.bin", "/home/ann/f.bin", 4096, false, FileKind::other, {}, 1.0e9}},
                            1.0e9};
        for (const bool withRoot : {false, true}) {
            SessionFixture f;
            QVERIFY(ScanStore::saveLastTree(tree, f.support.path()));
            if (withRoot) f.defaults.setValue("ostrel.lastScanRoot", std::string("/home/ann/"));
            auto session = f.make();
            QCOMPARE(session->status(), ScanStatus::complete);
            QCOMPARE(session->stack().size(), std::size_t{1});
            QCOMPARE(*session->stack().front(), tree);
            // Without a stored root the tree's own path is used, with no trailing slash. With one,
            // the stored string is kept as written, trailing slash included, because it names the
            // same folder as the tree.
            QCOMPARE(session->scanRoot(),
                     withRoot ? std::string("/home/ann/") : std::string("/home/ann"));
            QVERIFY(session->stats());
            // No scan ran, so the restored stats carry no time; nodes counts the folder plus
            // f.bin, which gives 2.
            QCOMPARE(session->stats()->duration, 0.0);
            QCOMPARE(session->stats()->nodes, 2);
            QCOMPARE(session->largestNodes().size(), std::size_t{1});
            // A restore has nothing to compare against and runs no duplicate search, so both stay
            // empty.
            QVERIFY(session->deltaRecords().empty());
            QVERIFY(session->analyses().duplicates.empty());
        }
    }

    void theRestoredRootIsTheOneStoredWithTheTree() {
        // As a scan of one root left the files when a cancel or another scan came during
        // its writes: the tree of /home/ann, while "ostrel.lastScanRoot" names another.
        DiskNode tree{"ann", "/home/ann", 8 << 20, true, FileKind::folder, {}, std::nullopt};
        tree.children.push_back(
            {"big.bin", "/home/ann/big.bin", 8 << 20, false, FileKind::other, {}, std::nullopt});
        struct Case {
            std::optional<std::string> storedRoot;
            std::string lastScanRoot;
            std::string restoredRoot;
        };
        // The stored root, when present, wins over "ostrel.lastScanRoot". Without it, lastScanRoot
        // is used only when it names the tree's own folder: "/home/ann/" does, "/srv/other" does
        // not, so the tree path is used.
        const Case cases[] = {
            {std::nullopt, "/srv/other", "/home/ann"}, // a file written before roots were kept
            {std::nullopt, "/home/ann/", "/home/ann/"},
            {std::string("/home/ann/"), "/srv/other", "/home/ann/"},
        };
        for (const Case& c : cases) {
            SessionFixture f;
            QVERIFY(ScanStore::saveLastTree(tree, f.support.path(), c.storedRoot));
            f.defaults.setValue("ostrel.lastScanRoot", c.lastScanRoot);
            // Sizes stored under the other root: a session that took "/srv/other" as its root
            // would compare the map against these instead of against the ones stored next.
            ScanStore::saveSizes({{"/srv/other", 1}, {"/srv/other/x", 1}}, "/srv/other",
                                 f.support.path());
            // The map's own root stored the same sizes: nothing grew.
            ScanStore::saveSizes(ScanDiff::flatten(tree, 0, 2), c.restoredRoot, f.support.path());
            auto session = f.make();
            // An empty deltaRecords together with the expected root shows that the growth check
            // used the restored root's sizes.
            QCOMPARE(session->scanRoot(), c.restoredRoot);
            QVERIFY(session->deltaRecords().empty());
        }
    }

    void settingsThatCouldNotBeUsedAreToldAtStart() {
        // Both kinds of load problem, a file kept unread and one set aside, must give the start-up
        // toast, worded by loadProblemMessage.
        for (const bool keptUnread : {true, false}) {
            SessionFixture f;
            f.defaults.problem =
                DefaultsStore::LoadProblem{keptUnread, "/cfg/Ostrel/defaults.json"};
            auto session = f.make();
            QCOMPARE(session->toast(),
                     std::optional<QString>(ScanSession::loadProblemMessage(*f.defaults.problem)));
        }
        // The three wordings differ by the flags: kept unread means changes are not saved, not
        // kept means the file was renamed to .bad, and the third flag (not a regular file) gets
        // its own wording.
        QCOMPARE(ScanSession::loadProblemMessage({true, "/cfg/Ostrel/defaults.json"}),
                 QStringLiteral("Could not read your settings (/cfg/Ostrel/defaults.json): running "
                                "on defaults, and changes will not be saved."));
        QCOMPARE(ScanSession::loadProblemMessage({false, "/cfg/Ostrel/defaults.json"}),
                 QStringLiteral("Your settings (/cfg/Ostrel/defaults.json) could not be used: "
                                "running on defaults, the old file is kept as defaults.json.bad."));
        QCOMPARE(ScanSession::loadProblemMessage({true, "/cfg/Ostrel/defaults.json", true}),
                 QStringLiteral("Your settings (/cfg/Ostrel/defaults.json) are not a regular "
                                "file: running on defaults, and changes will not be saved."));
        SessionFixture fine;
        // Without a load problem the session starts with no toast.
        QVERIFY(!fine.make()->toast());
    }

    // FIFOs in place of stored files: start goes on without waiting for a writer.
    void aFifoAsTheSettingsFileIsToldAtStart() {
        SessionFixture f;
        const std::string file = f.support / "defaults.json";
        const FifoTrap fifo(file);
        QVERIFY(fifo.made());
        Defaults defaults(file);
        SessionConfig config = f.config();
        config.defaults = &defaults;
        ScanSession session(config);
        // A true result here means the session reached idle instead of blocking on an open of the
        // FIFO for reading.
        QVERIFY(session.waitForIdle());
        QVERIFY(defaults.loadProblem());
        QVERIFY(defaults.loadProblem()->notAFile);
        QCOMPARE(session.toast(),
                 std::optional<QString>(ScanSession::loadProblemMessage(*defaults.loadProblem())));
        // caughtReader stays false only if nothing opened the FIFO for reading, so the file kind
        // was checked before any read.
        QVERIFY(!fifo.caughtReader());
    }

    // A FIFO where the stored tree should be gives no map and no restore in progress. The lists
    // still load, so a bad tree file does not cost the other settings.
    void aFifoAsTheLastTreeLeavesNoMapAndNoWait() {
        SessionFixture f;
        const FifoTrap fifo(f.support / "last-tree.json");
        QVERIFY(fifo.made());
        f.defaults.setValue("ostrel.recents", DefaultsStore::StringList{"/r"});
        auto session = f.make();
        QVERIFY(!session->restoring());
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(session->stack().empty());
        QCOMPARE(session->recents(), std::vector<std::string>{"/r"});
        QVERIFY(!fifo.caughtReader());
    }

    void undecodableLastTreeStillLoadsTheLists() {
        SessionFixture f;
        // Valid JSON that lacks the fields a DiskNode needs: decoding fails and the session starts
        // idle instead of showing half a node.
        Fixture::writeText(f.support / "last-tree.json", R"({"name":"x","kind":"Folder"})");
        f.defaults.setValue("ostrel.recents", DefaultsStore::StringList{"/r"});
        auto session = f.make();
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(session->stack().empty());
        QCOMPARE(session->recents(), std::vector<std::string>{"/r"});
    }

    void completedScanPublishesAndStores() {
        SessionFixture f;
        TempDir tree;
        makeTree(tree);
        auto session = f.make();
        QVERIFY(SessionFixture::scanAndWait(*session, tree.path()));
        QCOMPARE(session->status(), ScanStatus::complete);
        QCOMPARE(session->stack().size(), std::size_t{1});
        QCOMPARE(session->stack().front()->path, tree.path());
        // After a finished scan the progress text is cleared and the percent stays at 1.0.
        // cancelSettlesTheStatus expects 0.0 after a cancel.
        QCOMPARE(session->progress(), QString());
        QCOMPARE(session->scanPercent(), 1.0);
        QCOMPARE(session->historyPoints().size(), std::size_t{1});
        QCOMPARE(session->recents().front(), tree.path());
        // The root is stored in two places, the defaults key and the stored scan file, and both
        // must name the scanned folder.
        QCOMPARE(f.defaults.string("ostrel.lastScanRoot"), std::optional<std::string>(tree.path()));
        QCOMPARE(ScanStore::loadLastScan(f.support.path())->root,
                 std::optional<std::string>(tree.path()));
        QVERIFY(session->deltaRecords().empty()); // first scan of the root
        QVERIFY(session->toast() &&
                session->toast()->startsWith(QStringLiteral("Scan complete — ")));
        // A finished scan asks the platform for attention exactly once.
        QCOMPARE(f.services.attentionRequests, 1);
        QVERIFY(ScanStore::loadLastTree(f.support.path()));

        // A folder at depth 1 that grew by 1 MiB is reported by the next scan.
        Fixture::writeFile(tree / "B/grown.bin", 1048576);
        QVERIFY(SessionFixture::scanAndWait(*session, tree.path()));
        QCOMPARE(session->historyPoints().size(), std::size_t{2});
        QVERIFY(session->grewPaths().count(tree / "B"));
    }

    void onlyTheNewestScanApplies() {
        SessionFixture f;
        TempDir first, second;
        makeTree(first);
        makeTree(second);
        auto session = f.make();
        QSignalSpy applied(session.get(), &ScanSession::scanApplied);
        // The second scanPath comes before the first can finish, so the first scan's result must
        // be dropped and never published.
        session->scanPath(first.path());
        session->scanPath(second.path());
        QVERIFY(applied.wait(20000));
        // Waiting for idle after the first signal makes sure no late result of the first scan
        // arrives and raises the count to 2.
        session->waitForIdle();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(session->stack().front()->path, second.path());
        QCOMPARE(session->scanRoot(), second.path());
        // Only the applied scan enters the recents; the dropped first root is not recorded.
        QCOMPARE(session->recents(), std::vector<std::string>{second.path()});
    }

    void cancelSettlesTheStatus() {
        SessionFixture f;
        TempDir tree;
        makeTree(tree);
        auto session = f.make();
        session->scanPath(tree.path());
        // A cancel with no map to fall back on settles on idle with an empty stack.
        session->cancel();
        session->waitForIdle();
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(session->stack().empty());

        QVERIFY(SessionFixture::scanAndWait(*session, tree.path()));
        const NodePtr map = session->stack().front();
        session->scanPath(tree.path());
        session->cancel();
        session->waitForIdle();
        QCOMPARE(session->status(), ScanStatus::complete);
        // A cancel of a rescan keeps the very same map pointer, not a copy or a new tree, and goes
        // back to complete.
        QCOMPARE(session->stack().front(), map);
        QCOMPARE(session->progress(), QString());
        QCOMPARE(session->scanPercent(), 0.0);
    }

    void unreadableRootWithAndWithoutAMap() {
        SessionFixture f;
        TempDir tree;
        makeTree(tree);
        const std::string missing = tree / "missing";
        const QString message = QStringLiteral("Nothing readable at ") +
                                QString::fromStdString(missing) +
                                QStringLiteral(". Grant Full Disk Access or pick another folder.");
        auto session = f.make();
        session->scanPath(missing);
        session->waitForIdle();
        QCOMPARE(session->status(), ScanStatus::error);
        QCOMPARE(session->errorMessage(), message);

        // With no map, cancel turns the error into idle and clears its text.
        session->cancel(); // an error with no map becomes idle and loses its message
        QCOMPARE(session->status(), ScanStatus::idle);
        QCOMPARE(session->errorMessage(), QString());

        QVERIFY(SessionFixture::scanAndWait(*session, tree.path()));
        session->scanPath(missing);
        session->waitForIdle();
        QCOMPARE(session->status(), ScanStatus::complete);
        QCOMPARE(session->errorMessage(), QString());
        QCOMPARE(session->stack().front()->path, tree.path());
        // With a map on screen the failed scan keeps status complete and the old map, and shows
        // its message as a toast instead of an error.
        QCOMPARE(session->toast(), std::optional<QString>(message));
        QCOMPARE(session->scanRoot(), tree.path()); // "Rescan" goes back to the map's root
    }

    void historyKeepsTheLastSixty() {
        SessionFixture f;
        TempDir tree;
        makeTree(tree);
        // Fills the history with exactly 60 points with times from 1000 to 1059, so the scan's new
        // point is the 61st.
        for (int i = 0; i < 60; ++i)
            ScanStore::appendHistory(HistoryPoint{1000.0 + i, i, i}, tree.path(), f.support.path());
        auto session = f.make();
        QVERIFY(SessionFixture::scanAndWait(*session, tree.path()));
        const auto& history = session->historyPoints();
        QCOMPARE(history.size(), std::size_t{60});
        // The oldest point (1000.0) is dropped to make room, so the front is now 1001.0.
        QCOMPARE(history.front().at, 1001.0);
        // The new point carries the scan's real clock time, far above the stored times of 1000 and
        // up.
        QVERIFY(history.back().at > 1.0e9);
    }

    void flashClearsOnlyItsOwnMessage() {
        SessionFixture f;
        // The 400 given to make is the toast's lifetime in ms, going by the waits below: 150 + 350
        // ms puts the first call past it while the second has run 350 ms.
        auto session = f.make(400);
        session->flash("one");
        QTest::qWait(150);
        session->flash("two");
        QTest::qWait(350); // the first message's time is up; the second stays
        QCOMPARE(session->toast(), std::optional<QString>("two"));
        QTRY_VERIFY_WITH_TIMEOUT(!session->toast(), 2000);

        // A timer clears the toast only when it still shows that timer's own text. Two calls with
        // the same text match, so the first call's timer clears the second call's message early.
        session->flash("same");
        QTest::qWait(150);
        session->flash("same");
        QTest::qWait(350); // cleared by the first call's timer
        QVERIFY(!session->toast());
    }

    void analysesOfAnOlderScanAreDropped() {
        SessionFixture f;
        TempDir first, second;
        makeTree(first);
        Fixture::writeFile(second / "c/one.bin", 300000);
        auto session = f.make();
        QSignalSpy analysed(session.get(), &ScanSession::analysesApplied);
        // Start the second scan the moment the first is published, before its analyses end.
        connect(session.get(), &ScanSession::scanApplied, session.get(), [&] {
            // The lambda starts the second scan only for the first root, so publishing the second
            // map does not start yet another scan.
            if (session->stack().front()->path == first.path()) session->scanPath(second.path());
        });
        session->scanPath(first.path());
        QTRY_VERIFY_WITH_TIMEOUT(
            !session->stack().empty() && session->stack().front()->path == second.path(), 20000);
        session->waitForIdle();
        // Only the second scan's analyses are applied; the first scan's results arrive for a map
        // that is no longer shown and are dropped.
        QCOMPARE(analysed.count(), 1);
    }

    // The first scan's analyses start only once a second scan has begun: they stop at
    // once instead of running on for a tree nobody will see.
    void aNewerScanStopsTheOlderScansAnalyses() {
        SessionFixture f;
        TempDir first, second;
        makeTree(first);
        Fixture::writeFile(second / "c/one.bin", 300000);
        std::mutex lock;
        std::condition_variable wake;
        bool released = false;
        // Counts calls of the analysesStarting hook. Only the first call, from the first scan,
        // blocks on the condition variable.
        std::atomic<int> runs{0};
        const auto release = [&] {
            {
                const std::lock_guard guard(lock);
                released = true;
            }
            wake.notify_all();
        };
        SessionConfig config = f.config();
        config.analysesStarting = [&] {
            // runs++ returns the old value, so the first call (0) waits and each later call
            // returns at once.
            if (runs++ > 0) return;
            std::unique_lock guard(lock);
            // The predicate guards against a spurious wakeup and against release running before
            // the wait starts.
            wake.wait(guard, [&] { return released; });
        };
        ScanSession session(config);
        QVERIFY(session.waitForIdle());
        QSignalSpy analysed(&session, &ScanSession::analysesApplied);
        const bool scanned = SessionFixture::scanAndWait(session, first.path());
        // The second scan starts while the first scan's analyses are held in the hook, so they can
        // only see that they were overtaken once released.
        if (scanned) session.scanPath(second.path());
        release(); // before anything can fail, so the session never waits for a held run
        QVERIFY(scanned);
        QTRY_COMPARE_WITH_TIMEOUT(analysed.count(), 1, 20000);
        QVERIFY(session.waitForIdle());
        // The hook ran for each scan, 2 runs; analysesStopped shows the first run was stopped, not
        // finished and dropped later.
        QCOMPARE(runs.load(), 2);
        QCOMPARE(session.analysesStopped(), 1);
        QCOMPARE(analysed.count(), 1);
        QCOMPARE(session.stack().front()->path, second.path());
    }

    // The longest mount path that is a prefix at a path component boundary names the volume.
    // "/media/AB/x" does not fall under "/media/A", so it falls back to the "/" mount.
    void volumeOfTheFolderOnScreen() {
        const std::vector<VolumeMount> volumes{
            {"Macintosh HD", "/", 1, 1}, {"A", "/media/A", 1, 1}, {"Backup", "/mnt/Backup", 1, 1}};
        QCOMPARE(ScanSession::volumeNameFor("/mnt/Backup/Photos", volumes),
                 QStringLiteral("Backup"));
        QCOMPARE(ScanSession::volumeNameFor("/media/A", volumes), QStringLiteral("A"));
        QCOMPARE(ScanSession::volumeNameFor("/media/AB/x", volumes),
                 QStringLiteral("Macintosh HD"));
        QCOMPARE(ScanSession::volumeNameFor("/home/ann", volumes), QStringLiteral("Macintosh HD"));
    }
};

MERVANE_APP_TEST(ScanSessionTest);
#include "ScanSessionTest.moc"
