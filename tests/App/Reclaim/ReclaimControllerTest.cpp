// SPDX-License-Identifier: MIT
#include "App/Reclaim/ReclaimController.hpp"
#include "Engine/System/OwnFolders.hpp"
#include "Engine/Tree/Format.hpp"
#include "Platform/Defaults.hpp"
#include "Platform/Trash.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TmpfsMount.hpp"
#include "support/TreeSnapshot.hpp"

#include <QtTest>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

// Builds a ReclaimItem whose label, relative path and note all derive from `id`: place("npm", p,
// 1000) gives "npm label", "rel/npm" and "npm note". `bytes` is only what the list reports, not
// the file's real size. In moveReportsWhatMovedAndWhatDidNot the files hold 10 bytes, yet the
// freed text adds the listed 1000 + 2000 + 3000.
ReclaimItem place(const std::string& id, const std::string& path, std::int64_t bytes,
                  bool caution = false) {
    return {id, id + " label", "rel/" + id, id + " note", caution, path, bytes};
}

// Probe results handed out by call number; a held call waits until it is released.
class ScriptedProbe {
public:
    // Each call takes the next number under the lock, counting from 1. The count is raised before
    // any wait, so calls() includes probes still blocked. wait() gives up the mutex while blocked,
    // so set, hold, release and other calls can go on meanwhile.
    std::vector<ReclaimItem> operator()() {
        std::unique_lock lock(mutex_);
        const int number = ++calls_;
        // A number never held passes at once. A held one passes only after release(number),
        // whether that came before or after the call began.
        changed_.wait(lock, [&] { return !held_.count(number) || released_.count(number); });
        const auto found = results_.find(number);
        // Returns a copy of the scripted items for this number. A number with no scripted items
        // gets whatever set() last gave.
        return found != results_.end() ? found->second : fallback_;
    }
    // The result for every call that has no items of its own from hold(). Tests may change it
    // between loads.
    void set(std::vector<ReclaimItem> items) {
        std::lock_guard lock(mutex_);
        fallback_ = std::move(items);
    }
    // Call `number` returns `items` and waits for release(number).
    void hold(int number, std::vector<ReclaimItem> items) {
        std::lock_guard lock(mutex_);
        held_.insert(number);
        results_[number] = std::move(items);
    }
    // Wakes every waiting call, since several can be held at once. Each one rechecks its own
    // number and only the released one goes on.
    void release(int number) {
        std::lock_guard lock(mutex_);
        released_.insert(number);
        changed_.notify_all();
    }
    // How many probe calls have started, finished or not. Tests poll it to know that a load's
    // probe has begun.
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // Guards every field below. Probe calls may come from threads other than the test's.
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    std::vector<ReclaimItem> fallback_;
    std::map<int, std::vector<ReclaimItem>> results_;
    // Numbers whose calls block. released_ holds the ones allowed through, so a number can be
    // released before its call arrives.
    std::set<int> held_;
    std::set<int> released_;
};

// A reclaim list over its own session and a scripted probe, in an isolated home whose
// trash takes the moves; emptying the Trash empties `trashFolders` only.
struct Harness {
    // Members are built in declaration order, so home and fixture exist before trashFolders reads
    // home.trash() and makeSession uses fixture. The controller is made last, in the constructor
    // body, and is destroyed first.
    IsolatedHome home;
    SessionFixture fixture;
    // The session reads this through a lambda on each use, so a test can point the Trash somewhere
    // else mid-test, as emptyTrashSaysWhetherItWorked does.
    std::vector<std::string> trashFolders{home.trash()};
    std::unique_ptr<ScanSession> session = makeSession();
    // The config's lambda captures its own copy of this shared pointer. The probe stays alive as
    // long as that function does, apart from this member.
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    // largeOld, snapshots and thinSays are read through `this` at every call, so changing them
    // affects the next load or thin.
    std::vector<LargeOldFile> largeOld;
    std::int64_t snapshots = 0;
    std::string thinSays;
    std::unique_ptr<ReclaimController> controller;

    // probe is captured by value. The other hooks capture `this` and read the members' current
    // values each time they run.
    Harness() {
        ReclaimConfig config;
        config.session = session.get();
        config.probe = [probe = probe] { return (*probe)(); };
        config.largeOld = [this] { return largeOld; };
        config.snapshots = [this] { return snapshots; };
        config.thin = [this] { return thinSays; };
        controller = std::make_unique<ReclaimController>(config);
    }
    // Waits until the new session is idle so its startup work is done before any test scans or
    // loads.
    std::unique_ptr<ScanSession> makeSession() {
        SessionConfig config = fixture.config();
        config.trashFolders = [this] { return trashFolders; };
        auto made = std::make_unique<ScanSession>(config);
        made->waitForIdle();
        return made;
    }
    // QVERIFY inside a helper only returns from the helper. On failure the test records it but
    // goes on, so callers see a failed run rather than an early stop.
    void load() {
        controller->load();
        QVERIFY(controller->waitForIdle());
        QVERIFY(!controller->loading());
    }
    // Writes `bytes` bytes at `relative` under the isolated home and returns the absolute path,
    // ready to list as a candidate.
    std::string file(const std::string& relative, std::int64_t bytes) {
        Fixture::writeFile(home.home() + "/" + relative, bytes);
        return home.home() + "/" + relative;
    }
};

// Formats with the same Format::bytes the controller uses, so expected texts match whatever
// rounding it applies.
QString bytes(std::int64_t count) {
    return QString::fromStdString(Format::bytes(count));
}

// A file of `megabytes` last changed 40 days ago: a large idle file.
void idleFile(const std::string& path, std::int64_t megabytes) {
    // megabytes << 20 is megabytes * 1048576; 60 gives 62914560 bytes.
    Fixture::allocateFile(path, megabytes << 20);
    // 40 * 86400 = 3456000 seconds before now. The same time is used for both the access and
    // modification times below.
    const timespec longAgo{::time(nullptr) - 40 * 86400, 0};
    const timespec times[2] = {longAgo, longAgo};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// True when the path of any entry, taken through `pathOf`, lies in or holds one of `folders`, by
// OwnFolders::touches.
template <typename List, typename PathOf>
bool anyTouches(const List& list, const std::vector<std::string>& folders, PathOf pathOf) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) {
        return OwnFolders::touches(pathOf(entry), folders);
    });
}

// Whether any list the session or the reclaim list shows names a path in (or holding)
// one of `folders`.
bool anyListTouches(const ScanSession& s, const ReclaimController& c,
                    const std::vector<std::string>& folders) {
    // node reads paths from NodePtr lists. record serves every record type that has a `path`
    // member.
    const auto node = [](const NodePtr& n) { return n->path; };
    const auto record = [](const auto& r) { return r.path; };
    // Short-circuits: the first list that touches a folder ends the search, and the loops below
    // skip their work once found is true.
    bool found = anyTouches(s.largestNodes(), folders, node) ||
                 anyTouches(s.emptyFolderNodes(), folders, node) ||
                 anyTouches(s.deltaRecords(), folders, record) ||
                 anyTouches(s.analyses().deadLinks, folders, record) ||
                 anyTouches(s.analyses().safeItems, folders, record) ||
                 anyTouches(c.lists().probes, folders, record) ||
                 anyTouches(c.lists().treeWins, folders, record) ||
                 anyTouches(c.lists().largeOld, folders, record) ||
                 anyTouches(c.picked(), folders, [](const std::string& p) { return p; });
    // Duplicate and clone groups hold files per group, so each group is checked on its own.
    for (const DuplicateGroup& group : s.analyses().duplicates)
        found = found || anyTouches(group.files, folders, record);
    for (const ShareGroup& group : s.analyses().cloneGroups)
        found = found || anyTouches(group.files, folders, record);
    return found;
}

// Sorted so comparisons don't depend on the controller's order: one, three, two come back as
// "one", "three", "two" in byte order.
std::vector<std::string> winPaths(const ReclaimController& c) {
    std::vector<std::string> paths;
    for (const TreeWin& win : c.lists().treeWins)
        paths.push_back(win.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// True when a node with exactly `path` is in `nodes`; a path below it doesn't count.
bool listsNode(const std::vector<NodePtr>& nodes, const std::string& path) {
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const NodePtr& n) { return n->path == path; });
}

} // namespace

class ReclaimControllerTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh controller counts as loading before load() is ever called. Its title shows a zero
    // total and nothing is picked.
    void startsLoadingWithNothing() {
        Harness h;
        QVERIFY(h.controller->loading());
        QCOMPARE(h.controller->titleText(), QStringLiteral("Up to ~0 B reclaimable"));
        QCOMPARE(h.controller->pickedCount(), 0);
    }

    // toggleSelection with nothing picked ticks every candidate but the Trash; a second toggle
    // clears them all.
    void selectAllTicksEveryMovableCandidate() {
        Harness h;
        TempDir scanned;
        // A scan keeps 80 children of a folder: 15 empty folders in each of 10.
        for (int i = 0; i < 150; ++i)
            Fixture::makeDirs(scanned /
                              ("empty-" + std::to_string(i / 15) + "/" + std::to_string(i)));
        // 1200 KiB in node_modules makes the one tree win, reported as the folder app/node_modules
        // and not as the file.
        Fixture::writeFile(scanned / "app/node_modules/blob", 1200 * 1024);
        QVERIFY(SessionFixture::scanAndWait(*h.session, scanned.path()));
        QCOMPARE(h.session->emptyFolderNodes().size(), 150u);

        const std::string trash = h.home.trash();
        const std::string hf = h.home.home() + "/.cache/huggingface";
        const std::string npm = h.home.home() + "/.npm/_cacache";
        // hf is marked caution and is still ticked by Select All. trash is listed but is never
        // picked.
        h.probe->set(
            {place("hf", hf, 9000, true), place("trash", trash, 5000), place("npm", npm, 100)});
        // The large old file need not exist to be listed and picked.
        h.largeOld = {{"movie.mkv", h.home.home() + "/movie.mkv", 60000000, "video", 0}};
        h.load();
        QCOMPARE(h.controller->lists().treeWins.size(), 1u);

        h.controller->toggleSelection();
        std::set<std::string> expected{hf, npm, scanned / "app/node_modules",
                                       h.home.home() + "/movie.mkv"};
        for (const NodePtr& folder : h.session->emptyFolderNodes())
            expected.insert(folder->path);
        QCOMPARE(h.controller->picked(), expected);
        // 154 = hf + npm + app/node_modules + movie.mkv (4) + the 150 empty folders; the Trash is
        // left out.
        QCOMPARE(h.controller->pickedCount(), 154);
        QVERIFY(h.controller->moveText().startsWith(QStringLiteral("Move 154 to Trash · ")));
        // The Trash is counted in the total but never ticked, nor tickable.
        h.controller->setPicked(ReclaimRows::keyOf(trash), true);
        QVERIFY(!h.controller->picked().count(trash));

        // The section lists 40 of the 150; the row's tick follows the pick set.
        int emptyRows = 0;
        // rfind(prefix, 0) == 0 tests whether the row's path starts with the empty-folder prefix.
        for (const ReclaimRow& row : h.controller->rows()->rows())
            emptyRows += row.path.rfind(scanned / "empty-", 0) == 0;
        // Only 40 rows show while the pick set still holds all 150, so picks reach beyond the rows
        // drawn.
        QCOMPARE(emptyRows, 40);

        h.controller->toggleSelection();
        QVERIFY(h.controller->picked().empty());
    }

    void moveReportsWhatMovedAndWhatDidNot() {
        Harness h;
        // Three items are real files. yarn-gone and pip-gone don't exist, so their moves fail.
        const std::vector<ReclaimItem> listed{
            place("npm", h.file(".npm/_cacache/a", 10), 1000),
            place("pnpm", h.file(".local/share/pnpm/store/b", 10), 2000),
            place("bun", h.file(".bun/install/cache/c", 10), 3000),
            place("yarn", h.home.home() + "/.cache/yarn-gone", 40000),
            place("pip", h.home.home() + "/.cache/pip-gone", 50000)};
        h.probe->set(listed);
        h.load();
        // An earlier record to put back. The successful batch below replaces it with its own three
        // items.
        h.session->setLastTrashed({{"/earlier", "/trash/earlier"}});
        h.controller->selectAll();
        QCOMPARE(h.controller->pickedCount(), 5);

        // Counted so the test can check that a finished move triggers exactly one reload.
        const int loadsBefore = h.probe->calls();
        h.controller->trashSelected();
        // The move runs asynchronously: moving() is already true when trashSelected returns.
        QVERIFY(h.controller->moving());
        QVERIFY(h.controller->waitForIdle());
        // Freed bytes sum the listed sizes of what moved: 1000 + 2000 + 3000 = 6000.
        QCOMPARE(h.controller->lastFreed(),
                 QStringLiteral("Moved 3 item(s) to Trash — freed ~") + bytes(6000) + ".");
        QCOMPARE(h.controller->error(), QStringLiteral("2 item(s) couldn't be moved to Trash."));
        QCOMPARE(h.session->lastTrashedItems().size(), 3u);
        for (const TrashedItem& item : h.session->lastTrashedItems()) {
            QVERIFY(!Fixture::exists(item.original));
            QVERIFY(Fixture::exists(item.trashPath));
        }
        // Picks are cleared after a move, whether or not every item moved.
        QVERIFY(h.controller->picked().empty());
        QCOMPARE(h.probe->calls(), loadsBefore + 1);

        // A batch where nothing moves keeps the earlier record to put back, but not the
        // earlier success beside its own failure.
        const auto earlier = h.session->lastTrashedItems();
        // Only the missing yarn-gone path is listed, so this batch moves nothing.
        h.probe->set({listed[3]});
        h.load();
        h.controller->selectAll();
        h.controller->trashSelected();
        QVERIFY(h.controller->waitForIdle());
        // With nothing moved, the earlier three-item record stays in place to put back.
        QCOMPARE(h.session->lastTrashedItems(), earlier);
        QCOMPARE(h.controller->lastFreed(), QString());
        QCOMPARE(h.controller->error(), QStringLiteral("1 item(s) couldn't be moved to Trash."));
    }

    // A failure text from one move is cleared by a later move in which everything moves.
    void aCleanMoveClearsTheEarlierFailure() {
        Harness h;
        const std::string gone = h.home.home() + "/.cache/yarn-gone";
        const std::string first = h.file(".npm/_cacache/a", 10);
        h.probe->set({place("npm", first, 1000), place("yarn", gone, 40000)});
        h.load();
        h.controller->selectAll();
        h.controller->trashSelected();
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->error(), QStringLiteral("1 item(s) couldn't be moved to Trash."));

        const std::string second = h.file(".local/share/pnpm/store/b", 10);
        h.probe->set({place("pnpm", second, 2000)});
        h.load();
        h.controller->selectAll();
        h.controller->trashSelected();
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->lastFreed(),
                 QStringLiteral("Moved 1 item(s) to Trash — freed ~") + bytes(2000) + ".");
        QCOMPARE(h.controller->error(), QString());
    }

    // The controller is destroyed straight after trashSelected, with no wait. Once reset returns,
    // the session already holds the move's record.
    void aClosedListStillRecordsItsMove() {
        Harness h;
        const std::string file = h.file(".npm/_cacache/blob", 10);
        h.probe->set({place("npm", file, 10)});
        h.load();
        h.controller->selectAll();
        h.controller->trashSelected();
        h.controller.reset();
        QCOMPARE(h.session->lastTrashedItems().size(), 1u);
        QCOMPARE(h.session->lastTrashedItems()[0].original, file);
    }

    // Three nested candidates are counted and moved once: the .gradle tree win holds the probe's
    // caches folder, and that holds the large old blob.jar.
    void overlappingCandidatesCountAndMoveOnce() {
        Harness h;
        const std::string gradle = h.home.home() + "/.gradle";
        h.file(".gradle/caches/modules/blob.jar", 1300 * 1024);
        h.file(".gradle/wrapper/dist.zip", 200 * 1024);
        QVERIFY(SessionFixture::scanAndWait(*h.session, h.home.home()));
        // No empty folders are listed, so the pick count of 3 below is exactly the three nested
        // candidates.
        QVERIFY(h.session->emptyFolderNodes().empty());
        h.probe->set({place("gradle", gradle + "/caches", 1400 * 1024)});
        h.largeOld = {{"blob.jar", gradle + "/caches/modules/blob.jar", 1300 * 1024, "archive", 0}};
        h.load();
        QCOMPARE(h.controller->lists().treeWins.size(), 1u);
        const std::int64_t folderBytes = h.controller->lists().treeWins[0].bytes;
        QCOMPARE(h.controller->lists().treeWins[0].path, gradle);

        // The total counts only the outermost folder; the probe's 1400 KiB and the file's 1300 KiB
        // are not added on top.
        QCOMPARE(h.controller->totalBytes(), folderBytes);
        h.controller->selectAll();
        // All three are picked, but selectedBytes and the move text fold them into the single
        // outermost folder.
        QCOMPARE(h.controller->pickedCount(), 3);
        QCOMPARE(h.controller->selectedBytes(), folderBytes);
        QCOMPARE(h.controller->moveText(), "Move 1 to Trash · " + bytes(folderBytes));

        h.controller->trashSelected();
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->error(), QString());
        QCOMPARE(h.controller->lastFreed(),
                 "Moved 1 item(s) to Trash — freed ~" + bytes(folderBytes) + ".");
        QCOMPARE(h.session->lastTrashedItems().size(), 1u);
        QCOMPARE(h.session->lastTrashedItems()[0].original, gradle);
        QVERIFY(!Fixture::exists(gradle));
    }

    // Select All after a first scan of a home that holds Mervane's data, settings and
    // cache: nothing Mervane wrote is listed, ticked or moved.
    void selectAllNeverMovesWhatMervaneWrote() {
        // Each own folder gets something that would be a candidate anywhere else: an empty folder,
        // a node_modules and a 60 MB idle file.
        IsolatedHome home;
        const std::string h = home.home();
        // Writing and flushing a setting creates a settings file in the application's config
        // folder.
        Defaults settings(Defaults::standardPath());
        settings.setValue("ostrel.startHidden", false);
        settings.flush();
        Fixture::makeDirs(OwnFolders::cache() + "/qmlcache");
        Fixture::writeFile(OwnFolders::cache() + "/node_modules/blob", 1200 * 1024);
        idleFile(OwnFolders::cache() + "/old.cache", 60);
        // The user's own candidates (the idle video a copy of the idle cache file).
        Fixture::writeFile(h + "/Projects/app/node_modules/blob", 1200 * 1024);
        Fixture::makeDirs(h + "/Projects/empty");
        idleFile(h + "/Videos/old.mkv", 60);

        SessionFixture fixture;
        SessionConfig config = fixture.config();
        config.supportDir.clear(); // the application's own, in this home
        config.defaults = &settings;
        config.trashFolders = [&home] { return std::vector<std::string>{home.trash()}; };
        ScanSession session(config);
        session.waitForIdle();
        // The data folder is absent before the scan; the scan's first write creates it.
        QVERIFY(!Fixture::exists(OwnFolders::data())); // made by the first write only
        QSignalSpy analysed(&session, &ScanSession::analysesApplied);
        QVERIFY(SessionFixture::scanAndWait(session, h));
        // The signal may have fired during scanAndWait already, so the count is checked before
        // waiting up to 60 seconds for it.
        QVERIFY(analysed.count() > 0 || analysed.wait(60000));
        // The first scan's saved tree sits in the data folder, and the move must leave it alone
        // like every other own file.
        QVERIFY(Fixture::exists(OwnFolders::data() + "/last-tree.json"));
        QVERIFY(listsNode(session.emptyFolderNodes(), h + "/Projects/empty"));

        ReclaimConfig reclaim;
        reclaim.session = &session;
        // Only the session and the snapshot count are set; the other hooks keep what ReclaimConfig
        // gives them by default.
        reclaim.snapshots = [] { return std::int64_t{0}; };
        ReclaimController controller(reclaim);
        controller.load();
        QVERIFY(controller.waitForIdle(60000));
        const std::vector<std::string> own = OwnFolders::all();
        QVERIFY(!anyListTouches(session, controller, own));

        // Flushed again so that settings written late don't register as a change caused by the
        // move.
        settings.flush();
        const auto ownFiles = [&] {
            return treeSnapshot(OwnFolders::data()) + treeSnapshot(OwnFolders::config()) +
                   treeSnapshot(OwnFolders::cache());
        };
        const std::string before = ownFiles();
        controller.selectAll();
        QVERIFY(!anyListTouches(session, controller, own));
        const std::set<std::string> mine{h + "/Projects/app/node_modules", h + "/Projects/empty",
                                         h + "/Videos/old.mkv"};
        // std::includes needs both ranges sorted the same way. picked() compares equal to a
        // std::set above, and the check only asks that the user's three be among the picks.
        QVERIFY(std::includes(controller.picked().begin(), controller.picked().end(), mine.begin(),
                              mine.end()));
        controller.trashSelected();
        QVERIFY(controller.waitForIdle(60000));
        QCOMPARE(ownFiles(), before);
        for (const std::string& path : mine)
            QVERIFY(!Fixture::exists(path));
        // Lets the session's queued work finish before the controller and then the session are
        // destroyed.
        session.waitForIdle();
    }

    // What a move took leaves every list drawn from the map until it is put back, which
    // reloads the list.
    void movedPathsLeaveTheListsUntilPutBack() {
        // Three node_modules of 1200 KiB each and one empty folder, so the move below covers both
        // tree wins and the map's empty-folder list.
        Harness h;
        TempDir scanned;
        for (const char* app : {"one", "two", "three"})
            Fixture::writeFile(scanned / (std::string(app) + "/node_modules/blob"), 1200 * 1024);
        Fixture::makeDirs(scanned / "empty");
        QVERIFY(SessionFixture::scanAndWait(*h.session, scanned.path()));
        h.load();
        const std::string one = scanned / "one/node_modules", two = scanned / "two/node_modules",
                          three = scanned / "three/node_modules";
        QCOMPARE(winPaths(*h.controller), (std::vector<std::string>{one, three, two}));
        const qint64 total = h.controller->totalBytes();
        // Picks two of the three wins and the empty folder by their row keys.
        for (const std::string& path : {one, two, scanned / "empty"})
            h.controller->setPicked(ReclaimRows::keyOf(path), true);
        h.controller->trashSelected();
        QVERIFY(h.controller->waitForIdle());
        QVERIFY(h.controller->lastFreed().startsWith(QStringLiteral("Moved 3 item(s)")));

        // Reloaded from the same map, without what moved: the total only shrinks.
        QCOMPARE(winPaths(*h.controller), std::vector<std::string>{three});
        QVERIFY(h.controller->totalBytes() < total);
        QVERIFY(!listsNode(h.session->emptyFolderNodes(), scanned / "empty"));
        QVERIFY(!listsNode(h.session->largestNodes(), one + "/blob"));
        QVERIFY(listsNode(h.session->largestNodes(), three + "/blob"));
        h.controller->selectAll();
        // Select All after the move no longer reaches one. three is then unticked so that nothing
        // is picked when Put Back runs.
        QVERIFY(!h.controller->picked().count(one) && h.controller->picked().count(three));
        h.controller->setPicked(ReclaimRows::keyOf(three), false);

        // "Put Back" of the mode bar: everything returns, and the list measures again.
        const int loads = h.probe->calls();
        // Put Back restores the map's lists before undoTrash returns. The controller's reload
        // comes later, so the probe count is polled.
        h.session->undoTrash();
        QVERIFY(listsNode(h.session->emptyFolderNodes(), scanned / "empty"));
        QVERIFY(listsNode(h.session->largestNodes(), one + "/blob"));
        QTRY_COMPARE(h.probe->calls(), loads + 1);
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(winPaths(*h.controller), (std::vector<std::string>{one, three, two}));
        // After the reload the total equals the one measured before the move.
        QCOMPARE(h.controller->totalBytes(), total);
        h.session->waitForIdle();
    }

    // A folder listed as empty that holds something by the time of the move, or is a
    // link now, stays where it is and counts as not moved.
    void aFolderListedAsEmptyMovesOnlyWhileEmpty() {
        // target/inside is the fourth empty folder: target itself holds inside, so it is not
        // empty.
        Harness h;
        TempDir scanned;
        for (const char* name : {"stays", "filled", "relinked"})
            Fixture::makeDirs(scanned / name);
        Fixture::makeDirs(scanned / "target/inside");
        QVERIFY(SessionFixture::scanAndWait(*h.session, scanned.path()));
        QCOMPARE(h.session->emptyFolderNodes().size(), 4u);
        h.load();
        h.controller->selectAll();
        QCOMPARE(h.controller->pickedCount(), 4);

        // Each change comes after the picks. filled gains a file, relinked becomes a link to
        // target, and target/inside gains a file, so only stays is still an empty, real folder.
        Fixture::writeText(scanned / "filled/new.txt", "written after the scan");
        QCOMPARE(::rmdir((scanned / "relinked").c_str()), 0);
        Fixture::symlink(scanned / "target", scanned / "relinked");
        Fixture::writeText(scanned / "target/inside/late.txt", "late");
        h.controller->trashSelected();
        QVERIFY(h.controller->waitForIdle());
        QVERIFY(h.controller->lastFreed().startsWith(QStringLiteral("Moved 1 item(s)")));
        QCOMPARE(h.controller->error(), QStringLiteral("3 item(s) couldn't be moved to Trash."));
        QVERIFY(!Fixture::exists(scanned / "stays"));
        QCOMPARE(Fixture::readText(scanned / "filled/new.txt"),
                 std::string("written after the scan"));
        // Reading through the link shows that neither the link nor the folder it points to was
        // moved.
        QCOMPARE(Fixture::readText(scanned / "relinked/inside/late.txt"), std::string("late"));
        QCOMPARE(h.session->lastTrashedItems().size(), 1u);
    }

    // Probe calls are held so their results arrive out of order. A result from an older load is
    // used if it arrives before the newer one's and dropped if it arrives after.
    void theLastLoadStartedWins() {
        Harness h;
        // Starts a load and waits until its probe has begun, so calls number as loads do.
        const auto startLoad = [&h](int number) {
            h.controller->load();
            // Polls until this load's probe has started, so holds numbered 1, 2, ... line up with
            // the order of the loads.
            QTRY_COMPARE(h.probe->calls(), number);
        };
        const std::string one = h.home.home() + "/one";
        const std::string two = h.home.home() + "/two";
        h.probe->hold(1, {place("npm", one, 1)});
        h.probe->hold(2, {place("npm", two, 2)});
        startLoad(1);
        startLoad(2);
        h.probe->release(2);
        QTRY_VERIFY(!h.controller->loading());
        QCOMPARE(h.controller->lists().probes[0].path, two);
        h.controller->setPicked(ReclaimRows::keyOf(two), true);
        // Load 1 finishes after load 2 and is ignored; the list still shows two.
        h.probe->release(1);
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->lists().probes[0].path, two);

        // The first to finish clears `loading`; a reload keeps only picks still listed.
        h.probe->hold(3, {place("npm", one, 1)});
        h.probe->hold(4, {place("npm", two, 2)});
        startLoad(3);
        startLoad(4);
        h.probe->release(3);
        QTRY_VERIFY(!h.controller->loading());
        QCOMPARE(h.controller->lists().probes[0].path, one);
        // Load 3's list has no two, so the earlier pick of two is dropped.
        QVERIFY(h.controller->picked().empty());
        h.probe->release(4);
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->lists().probes[0].path, two);

        // A load started before a move cannot bring back what the move took, even when it
        // ends before the move's own reload.
        const std::string moved = h.file("moved.bin", 10);
        h.probe->set({place("npm", moved, 10)});
        // Probe call 5 takes the set() result, since 5 is not held.
        h.load(); // 5
        h.probe->hold(6, {place("npm", moved, 10)});
        h.probe->hold(7, {place("npm", two, 2)});
        startLoad(6);
        h.controller->setPicked(ReclaimRows::keyOf(moved), true);
        h.controller->trashSelected();
        QTRY_COMPARE(h.probe->calls(), 7); // the move's reload
        h.probe->release(6);
        // Load 6 still lists `moved`, but since the move took it, the list comes back empty while
        // the move's reload (7) is still pending.
        QTRY_COMPARE(h.controller->pendingJobs(), 1); // 6 is back, 7 is not
        QVERIFY(h.controller->loading());
        QVERIFY(h.controller->lists().probes.empty()); // the list before, less what moved
        h.probe->release(7);
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->lists().probes[0].path, two);
        QVERIFY(!Fixture::exists(moved));
    }

    // A real file is moved into the Trash. The probe reports 3 * 1048576 bytes, which Format shows
    // as 3.0 MB in the freed text.
    void emptyTrashSaysWhetherItWorked() {
        Harness h;
        Fixture::writeFile(h.home.home() + "/old.bin", 4096);
        QVERIFY(Trash::moveRecording(h.home.home() + "/old.bin"));
        h.probe->set({place("trash", h.home.trash(), 3 * 1048576)});
        h.load();
        QSignalSpy emptying(h.controller.get(), &ReclaimController::emptyingChanged);
        const int loads = h.probe->calls();
        h.controller->emptyTrash();
        QVERIFY(h.controller->emptying());
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->lastFreed(), QStringLiteral("Emptied Trash — freed ~3.0 MB."));
        QCOMPARE(h.controller->error(), QString());
        // emptyingChanged fires twice: once when emptying starts and once when it ends.
        QCOMPARE(emptying.count(), 2);
        QCOMPARE(h.probe->calls(), loads + 1);
        QVERIFY(!Fixture::exists(h.home.trash() + "/files/old.bin"));

        // The sidebar's emptying reloads the list but says nothing in it.
        h.session->emptyTrash();
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.probe->calls(), loads + 2);
        QCOMPARE(h.controller->error(), QString());

        // Something the Trash cannot remove: a file system mounted inside it.
        TempDir stuck;
        Fixture::makeDirs(stuck / "files/mounted");
        Fixture::makeDirs(stuck / "info");
        TmpfsMount mount(stuck / "files/mounted");
        // Mounting needs privileges the test may lack; the rest is skipped then.
        if (!mount.isMounted()) QSKIP("cannot mount a tmpfs here");
        // The session reads trashFolders through its lambda, so the next emptying works on the
        // stuck folder.
        h.trashFolders = {stuck.path()};
        h.controller->emptyTrash();
        QVERIFY(h.controller->waitForIdle());
        // The freed text still uses the size from the last load's Trash row, even though emptying
        // was incomplete.
        QCOMPARE(h.controller->lastFreed(), QStringLiteral("Emptied Trash — freed ~3.0 MB."));
        QCOMPARE(h.controller->error(),
                 QStringLiteral("The Trash couldn't be emptied completely."));
    }

    // snapshotText uses the singular for 1 and the plural otherwise. The thin reply is shortened:
    // a 300-character reply comes back as its first 180 characters.
    void snapshotsAndThinning() {
        const std::pair<std::int64_t, QString> texts[] = {{1, "1 Time Machine local snapshot"},
                                                          {3, "3 Time Machine local snapshots"}};
        for (const auto& [count, text] : texts)
            QCOMPARE(ReclaimRows::snapshotText(count), text);

        Harness h;
        h.snapshots = 2;
        h.load();
        // Two snapshots add a snapshot row, placed last in the list.
        QCOMPARE(h.controller->rows()->rows().back().kind, ReclaimRow::Kind::snapshot);

        // With thinSays empty, the fixed request message is shown.
        h.controller->thinSnapshots();
        QVERIFY(h.controller->waitForIdle());
        QCOMPARE(h.controller->lastFreed(),
                 QStringLiteral("Asked macOS to thin local snapshots (up to 20 GB)."));
        const int loads = h.probe->calls();
        h.thinSays = std::string(170, 'a') + "\n" + std::string(129, 'b');
        h.controller->thinSnapshots();
        QVERIFY(h.controller->waitForIdle());
        // 170 a's, the newline and 9 b's make 180 characters; the remaining 120 b's are cut.
        QCOMPARE(h.controller->lastFreed(), QString(170, 'a') + "\n" + QString(9, 'b'));
        QCOMPARE(h.probe->calls(), loads + 1);
    }
};

// The .moc include below provides the meta-object code Q_OBJECT needs, since this class is
// declared in a .cpp file.
MERVANE_APP_TEST(ReclaimControllerTest);
#include "ReclaimControllerTest.moc"
