// SPDX-License-Identifier: MIT
#include "App/Session/ScanSession.hpp"
#include "Engine/Store/ExportReport.hpp"
#include "Engine/System/PathResolve.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"

#include <QtTest>

namespace {

// Linear search by exact byte name. nodeIn turns the found element into a NodePtr for that child.
// It returns null when no child has the name.
NodePtr childNamed(const NodePtr& folder, const std::string& name) {
    for (const DiskNode& child : folder->children)
        if (child.name == name) return nodeIn(folder, child);
    return nullptr;
}

// root/Docs/Deep/report.bin, root/Media/clip.bin, root/solo.bin (all big enough for nodes).
struct MappedTree {
    SessionFixture f;
    TempDir dir;
    // Declared last, so it is destroyed first, before the fixture and the folder it was made from.
    std::unique_ptr<ScanSession> session;

    MappedTree() {
        Fixture::writeFile(dir / "Docs/Deep/report.bin", 400000);
        Fixture::writeFile(dir / "Docs/notes.bin", 300000);
        Fixture::writeFile(dir / "Media/clip.bin", 500000);
        Fixture::writeFile(dir / "solo.bin", 270000);
        session = f.make();
        // Throws rather than going on with no map, because root() reads stack().front().
        if (!SessionFixture::scanAndWait(*session, dir.path()))
            throw std::runtime_error("scan did not finish");
    }
    NodePtr root() const { return session->stack().front(); }
};

} // namespace

// Each slot builds its own MappedTree or SessionFixture, so files, queue and trash state never
// cross between tests.
class SessionOperationsTest : public QObject {
    Q_OBJECT

private slots:
    void drillDownStack() {
        MappedTree m;
        ScanSession& s = *m.session;
        const NodePtr docs = childNamed(m.root(), "Docs");
        // open only pushes folders; a file leaves the stack as it is.
        s.open(NodeRef(childNamed(m.root(), "solo.bin"))); // a file: nothing
        QCOMPARE(s.stack().size(), std::size_t{1});
        s.open(NodeRef(docs));
        s.open(NodeRef(childNamed(docs, "Deep")));
        QCOMPARE(s.stack().size(), std::size_t{3});
        s.back();
        QCOMPARE(s.stack().size(), std::size_t{2});
        // Both indices are out of range for a stack of 2 (valid are 0 and 1), so both calls are
        // ignored.
        s.jump(-1);
        s.jump(2);
        QCOMPARE(s.stack().size(), std::size_t{2});
        // jump(0) cuts the stack back to the root, and back() at the root has nothing to pop.
        s.jump(0);
        QCOMPARE(s.stack().size(), std::size_t{1});
        s.back();
        QCOMPARE(s.stack().size(), std::size_t{1});

        s.setVizMode(VizMode::duplicates);
        s.setPaneValue(MainPane::apps);
        // Focusing a path opens each folder from the root down to the file's parent, 3 entries
        // here. It also resets the view to the treemap and the map pane, so the focused node is
        // visible.
        s.focusPathBytes(m.dir / "Docs/Deep/report.bin");
        QCOMPARE(s.stack().size(), std::size_t{3});
        QCOMPARE(s.stack().back()->path, m.dir / "Docs/Deep");
        QCOMPARE(s.focusedNode()->path, m.dir / "Docs/Deep/report.bin");
        QCOMPARE(s.vizMode(), VizMode::treemap);
        QCOMPARE(s.paneValue(), MainPane::map);
        // Each stack entry must be the very element inside its parent's children vector (same
        // address), not a copy.
        for (std::size_t i = 1; i < s.stack().size(); ++i) {
            const auto& parent = s.stack()[i - 1]->children;
            QVERIFY(std::any_of(parent.begin(), parent.end(),
                                [&](const DiskNode& c) { return &c == s.stack()[i].get(); }));
        }

        s.focusPathBytes(m.dir.path());
        QCOMPARE(s.stack().size(), std::size_t{1});
        QCOMPARE(s.focusedNode(), m.root());

        const auto stackBefore = s.stack();
        // A path outside the map is handed to the platform's reveal service and the stack is left
        // as it was.
        s.focusPathBytes("/somewhere/else");
        QCOMPARE(m.f.services.revealed, std::vector<std::string>{"/somewhere/else"});
        QCOMPARE(s.stack(), stackBefore);
    }

    void selectionAndCopiedPaths() {
        MappedTree m;
        ScanSession& s = *m.session;
        const NodePtr a = childNamed(m.root(), "Docs"), b = childNamed(m.root(), "Media");
        // a appears twice but is kept once. Focus goes to a, which is the last node in the list.
        s.selectNodeList({a, b, a}, false);
        QCOMPARE(s.selection().size(), std::size_t{2});
        QCOMPARE(s.selectedPaths().size(), std::size_t{2});
        QCOMPARE(s.focusedNode(), a);
        s.copySelectedPaths();
        // Several paths are joined with "\n" in selection order, and the toast counts them.
        QCOMPARE(m.f.services.copied.value(0), QString::fromStdString(a->path + "\n" + b->path));
        QCOMPARE(s.toast(), std::optional<QString>("Copied 2 paths"));

        s.toggleSelect(NodeRef(a));
        QCOMPARE(s.selection(), std::vector<NodePtr>{b});
        QCOMPARE(s.focusedNode(), a);
        // With true the empty list adds nothing and the selection stays; with false it replaces
        // the selection and empties it.
        s.selectNodeList({}, true);
        QCOMPARE(s.selection().size(), std::size_t{1});
        s.selectNodeList({}, false);
        QVERIFY(s.selection().empty());
        QCOMPARE(s.focusedNode(), a); // focus stays
        // With nothing selected, copying falls back to the focused node's path.
        s.copySelectedPaths();
        QCOMPARE(m.f.services.copied.value(1), QString::fromStdString(a->path));
        QCOMPARE(s.toast(), std::optional<QString>("Copied 1 path"));

        s.selectAllCurrent();
        QCOMPARE(s.selection().size(), m.root()->children.size());
        QCOMPARE(s.toast(), std::optional<QString>(
                                QStringLiteral("Selected %1").arg(m.root()->children.size())));
    }

    void exclusionsAreStoredOnce() {
        MappedTree m;
        ScanSession& s = *m.session;
        // The answers are used in order: Media, Media again, and then a cancelled prompt
        // (nullopt).
        m.f.services.folderAnswers = {m.dir / "Media", m.dir / "Media", std::nullopt};
        s.addExclude();
        QCOMPARE(s.toast(), std::optional<QString>("Excluded Media"));
        s.flash("other");
        // A second exclude of the same path stores nothing and leaves the toast alone, so the
        // "other" flash stays.
        s.addExclude();
        QCOMPARE(s.toast(), std::optional<QString>("other"));
        s.addExclude(); // cancelled
        QCOMPARE(m.f.defaults.stringList("ostrel.excludes"),
                 std::optional<DefaultsStore::StringList>({m.dir / "Media"}));
        QVERIFY(m.f.services.folderPrompts.value(0).startsWith(
            "Exclude|This folder will be skipped on the next scan."));

        QVERIFY(SessionFixture::scanAndWait(s, m.dir.path()));
        // The exclude takes effect on the next scan: Media is no longer among the root's children.
        QVERIFY(!childNamed(m.root(), "Media")); // the next scan skips it
        s.removeExclude(QString::fromStdString(m.dir / "Media"));
        QVERIFY(s.excludes().empty());
        QCOMPARE(m.f.defaults.stringList("ostrel.excludes"),
                 std::optional(DefaultsStore::StringList{}));
    }

    void filterSwitchesAreStored() {
        SessionFixture f;
        auto session = f.make();
        const int writesBefore = f.defaults.writes();
        // An unknown filter id changes nothing and writes no defaults.
        session->toggleFilter("not-a-filter");
        QCOMPARE(f.defaults.writes(), writesBefore);
        session->toggleSkip("build");
        // Index 2 is where the test expects "build" in the catalog order; index 5, below, is where
        // it expects "videos".
        QVERIFY(session->filters()[2].skipScan);
        session->toggleSkip("build");
        QCOMPARE(session->filters(), BloatFilter::catalog());
        // Each toggle writes once: two toggles give two writes, even though the second puts the
        // list back to the catalog.
        QCOMPARE(f.defaults.writes(), writesBefore + 2);
        session->toggleFilter("videos");
        SessionFixture again;
        again.defaults.setValue("ostrel.filters", *f.defaults.value("ostrel.filters"));
        QVERIFY(again.make()->filters()[5].enabled); // read back at start-up
    }

    void queueKeepsOneNodePerPath() {
        MappedTree m;
        ScanSession& s = *m.session;
        const NodePtr docs = childNamed(m.root(), "Docs"), media = childNamed(m.root(), "Media");
        s.addToQueue(NodeRef(docs));
        QVERIFY(s.queueOpen() && !s.queueMinimized());
        s.setQueueMinimized(true);
        // A path already queued is ignored entirely, including the step that would open and
        // un-minimize the panel.
        s.addToQueue(NodeRef(docs)); // already queued: not even the panel changes
        QVERIFY(s.queueMinimized());
        QCOMPARE(s.queueNodes().size(), std::size_t{1});

        s.selectNodeList({docs, media, childNamed(m.root(), "solo.bin")}, false);
        s.queueSelected();
        QCOMPARE(s.queueNodes().size(), std::size_t{3});
        // Docs was already queued, so two new items were added. The toast counts the 3 selected
        // items, the queue ends with one node per path, the selection is cleared and the panel is
        // shown again.
        QCOMPARE(s.toast(), std::optional<QString>("Queued 3 items"));
        QVERIFY(s.selection().empty());
        QVERIFY(!s.queueMinimized());

        // Iterates over a copy because removeFromQueue changes the queue itself.
        for (const NodePtr& node : std::vector<NodePtr>(s.queueNodes()))
            s.removeFromQueue(QString::fromStdString(node->path));
        QVERIFY(s.queueNodes().empty());
        // Removing the last item also closes the panel.
        QVERIFY(!s.queueOpen());
    }

    void emptyQueueKeepsWhatFailed() {
        MappedTree m;
        ScanSession& s = *m.session;
        s.addToQueue(NodeRef(childNamed(m.root(), "solo.bin")));
        s.addToQueue(NodeRef(childNamed(m.root(), "Media")));
        // Media vanishes before the move, so one item of the batch must fail.
        Fixture::removeTree(m.dir / "Media"); // gone before the move
        QSignalSpy rescanned(&s, &ScanSession::scanApplied);
        s.emptyQueue();
        QVERIFY(!Fixture::exists(m.dir / "solo.bin"));
        QCOMPARE(s.lastTrashedItems().size(), std::size_t{1});
        QCOMPARE(s.lastTrashedItems().front().original, m.dir / "solo.bin");
        // Only the failed item stays queued, and the panel stays open to show it.
        QCOMPARE(s.queueNodes().size(), std::size_t{1});
        QCOMPARE(s.queueNodes().front()->path, m.dir / "Media");
        QVERIFY(s.queueOpen());
        QCOMPARE(s.toast(), std::optional<QString>("Could not move 1 item to Trash"));
        // Anything that moves sets off a rescan, so scanApplied must fire.
        QVERIFY(rescanned.wait(20000));

        // A batch where nothing moves keeps the earlier one undoable.
        s.emptyQueue();
        QCOMPARE(s.lastTrashedItems().size(), std::size_t{1});
        s.undoTrash();
        QVERIFY(Fixture::exists(m.dir / "solo.bin"));
        QCOMPARE(Fixture::allocatedBytes(m.dir / "solo.bin") > 0, true);
        QCOMPARE(s.toast(), std::optional<QString>("Put back 1 item"));
        s.waitForIdle();
    }

    void undoPutsBackInReverseOrder() {
        MappedTree m;
        ScanSession& s = *m.session;
        const NodePtr docs = childNamed(m.root(), "Docs");
        s.addToQueue(NodeRef(childNamed(docs, "notes.bin")));
        // Trash order is notes.bin, then Docs, then solo.bin. Undo goes backwards: solo.bin first,
        // Docs next, and notes.bin last.
        s.addToQueue(NodeRef(docs));
        s.addToQueue(NodeRef(childNamed(m.root(), "solo.bin")));
        s.emptyQueue();
        QCOMPARE(s.lastTrashedItems().size(), std::size_t{3});
        s.waitForIdle();
        // An occupant at solo.bin's old place blocks its return: undo skips it and leaves the new
        // file untouched.
        Fixture::writeText(m.dir / "solo.bin", "occupant");
        s.undoTrash();
        // 2 items come back: Docs, and then notes.bin into the Docs folder that was just restored,
        // which works only in reverse order. The record is cleared even though solo.bin stayed in
        // the Trash.
        QCOMPARE(s.toast(), std::optional<QString>("Put back 2 items"));
        QVERIFY(Fixture::exists(m.dir / "Docs/Deep/report.bin"));
        QVERIFY(Fixture::exists(m.dir / "Docs/notes.bin"));
        QCOMPARE(Fixture::readText(m.dir / "solo.bin"), std::string("occupant"));
        QVERIFY(s.lastTrashedItems().empty());
        s.waitForIdle();
    }

    void zipThenTrash() {
        MappedTree m;
        ScanSession& s = *m.session;
        // Every message shown: the rescan that follows a zip replaces its message at once.
        QStringList shown;
        // The toast list records every message, because a rescan right after a zip can replace the
        // message before a QTRY check polls it.
        connect(&s, &ScanSession::toastChanged, &s, [&] {
            if (s.toast()) shown.append(*s.toast());
        });
        // A protected node stops everything before any panel.
        const NodePtr system = std::make_shared<const DiskNode>(
            DiskNode{"share", "/usr/share", 0, true, FileKind::folder, {}, {}});
        // A node under /usr/share is protected: it raises the critical warning for that node, and
        // no save prompt is shown for the batch.
        s.zipThenTrashNodes({childNamed(m.root(), "solo.bin"), system});
        QCOMPARE(s.criticalWarningNode(), system);
        QVERIFY(m.f.services.saveSuggestions.isEmpty());

        // A failing archive trashes nothing.
        const NodePtr docs = childNamed(m.root(), "Docs"), solo = childNamed(m.root(), "solo.bin");
        s.addToQueue(NodeRef(docs));
        s.addToQueue(NodeRef(solo));
        // The archive path lies inside Docs, a folder in the batch; this archive fails and, by the
        // checks below, nothing is trashed or taken off the queue.
        m.f.services.saveAnswers = {m.dir / "Docs/inside.zip"};
        s.zipThenTrashNodes(s.queueNodes());
        QTRY_VERIFY_WITH_TIMEOUT(shown.contains("Could not create zip"), 20000);
        QVERIFY(Fixture::exists(m.dir / "solo.bin") && Fixture::exists(m.dir / "Docs"));
        QCOMPARE(s.queueNodes().size(), std::size_t{2});
        // The suggested archive name starts with "Mervane-".
        QVERIFY(m.f.services.saveSuggestions.value(0).startsWith("Mervane-"));

        // Success archives, trashes, and clears the queue and the selection.
        TempDir out;
        // The selection is set before the run so the test can check it is cleared on success.
        s.selectNodeList({solo}, false);
        m.f.services.saveAnswers = {out / "saved.zip"};
        QSignalSpy rescanned(&s, &ScanSession::scanApplied);
        s.zipThenTrashNodes(s.queueNodes());
        QTRY_VERIFY_WITH_TIMEOUT(shown.contains("Archived to saved.zip"), 20000);
        QVERIFY(Fixture::exists(out / "saved.zip"));
        QVERIFY(!Fixture::exists(m.dir / "solo.bin") && !Fixture::exists(m.dir / "Docs"));
        QVERIFY(s.queueNodes().empty() && !s.queueOpen());
        QVERIFY(s.selection().empty());
        QCOMPARE(s.lastTrashedItems().size(), std::size_t{2});
        // The spy was made before the call, so a rescan that fired during the QTRY wait already
        // counts; otherwise wait for it.
        QVERIFY(!rescanned.isEmpty() || rescanned.wait(20000));
    }

    // An item in a folder that is a link elsewhere cannot be in the archive: nothing of
    // the batch goes to the Trash, and the message says why.
    void zipThenTrashMovesNothingTheArchiveLacks() {
        MappedTree m;
        ScanSession& s = *m.session;
        QStringList shown;
        connect(&s, &ScanSession::toastChanged, &s, [&] {
            if (s.toast()) shown.append(*s.toast());
        });
        TempDir elsewhere, out;
        Fixture::writeText(elsewhere / "b.bin", "kept");
        // The link makes a path inside the root point at a folder outside it; the node below names
        // b.bin through that link.
        Fixture::symlink(elsewhere.path(), m.dir / "linked");
        const NodePtr linked = std::make_shared<const DiskNode>(
            DiskNode{"b.bin", m.dir / "linked/b.bin", 4096, false, FileKind::other, {}, {}});
        m.f.services.saveAnswers = {out / "saved.zip"};
        s.zipThenTrashNodes({childNamed(m.root(), "solo.bin"), linked});
        const QString expected = QStringLiteral(
            "Could not create zip: b.bin is in a linked folder the archive cannot hold. "
            "Nothing was moved to Trash.");
        QTRY_VERIFY_WITH_TIMEOUT(shown.contains(expected), 20000);
        QVERIFY(Fixture::exists(m.dir / "solo.bin"));
        // b.bin behind the link is untouched, and no archive file is left behind.
        QCOMPARE(Fixture::readText(elsewhere / "b.bin"), std::string("kept"));
        QVERIFY(!Fixture::exists(out / "saved.zip"));
        QVERIFY(s.lastTrashedItems().empty());
        s.waitForIdle();
    }

    // The scanner's "+ N more" entry stands for a folder's smaller children; a real file
    // named like its path must survive every operation that is handed the entry.
    void remainderEntryIsNeverActedOn() {
        MappedTree m;
        ScanSession& s = *m.session;
        // A real file at the exact path the remainder entry carries; any operation that acted on
        // the entry would hit this file.
        Fixture::writeText(m.dir / "__rest__", "a real file");
        const NodePtr rest = std::make_shared<const DiskNode>(
            DiskNode{"+ 3 more", m.dir / "__rest__", 4096, false, FileKind::other, {}, {}});
        const NodePtr solo = childNamed(m.root(), "solo.bin");

        s.addToQueue(NodeRef(rest));
        // The queue rejects the entry and does not even open its panel.
        QVERIFY(s.queueNodes().empty() && !s.queueOpen());
        s.selectNodeList({solo, rest}, false);
        QCOMPARE(s.selection(), std::vector<NodePtr>{solo});
        QCOMPARE(s.focusedNode(), solo); // the last node that was selected
        s.toggleSelect(NodeRef(rest));
        // Toggling the entry neither selects it nor moves the focus off solo.bin.
        QCOMPARE(s.selection(), std::vector<NodePtr>{solo});
        QCOMPARE(s.focusedNode(), solo);
        s.zipThenTrashNodes({rest});
        // A batch made only of the remainder entry stops before the save prompt.
        QVERIFY(m.f.services.saveSuggestions.isEmpty());

        s.setFocused(NodeRef(rest));
        s.trashFocused();
        s.waitForIdle();
        QCOMPARE(Fixture::readText(m.dir / "__rest__"), std::string("a real file"));
        // The file keeps its text and nothing is recorded as trashed.
        QVERIFY(Fixture::exists(m.dir / "Docs") && s.lastTrashedItems().empty());
    }

    void aNewMapClearsTheFocusedNode() {
        MappedTree m;
        ScanSession& s = *m.session;
        s.setFocused(NodeRef(childNamed(m.root(), "solo.bin")));
        // A scan of another root (Docs) publishes a new map, and the focus on a node of the old
        // map is dropped.
        QVERIFY(SessionFixture::scanAndWait(s, m.dir / "Docs"));
        QVERIFY(!s.focusedNode());
    }

    void pathsFromQmlNameTheNodesOwnBytes() {
        // Two names that read alike once shown: one is not UTF-8, the other holds U+FFFD.
        const std::string bad = "a\xFF", lookalike = "a\xEF\xBF\xBD";
        SessionFixture f;
        TempDir dir;
        Fixture::writeFile(dir / bad, 400000, 'b');
        Fixture::writeFile(dir / lookalike, 300000, 'l');
        {
            // The first session lives only in this block, so it is gone before the second one
            // restores from the stored tree.
            auto first = f.make();
            QVERIFY(SessionFixture::scanAndWait(*first, dir.path()));
        }
        auto s = f.make(); // the map restored from the stored tree
        QCOMPARE(s->status(), ScanStatus::complete);
        const NodePtr root = s->stack().front();
        // Both names must survive the round trip through the stored JSON as distinct byte strings.
        const NodePtr badNode = childNamed(root, bad), lookalikeNode = childNamed(root, lookalike);
        QVERIFY(badNode && lookalikeNode);
        QCOMPARE(badNode->path, dir / bad);

        // What QML holds is a QString; it comes back as the same bytes.
        const QString shown = NodeRef(badNode).path();
        s->addToQueue(NodeRef(badNode));
        s->addToQueue(NodeRef(lookalikeNode));
        // Removing by the shown QString takes out only the non-UTF-8 node and leaves the lookalike
        // queued.
        s->removeFromQueue(shown);
        QCOMPARE(s->queueNodes().size(), std::size_t{1});
        QCOMPARE(s->queueNodes().front()->path, dir / lookalike);
        s->togglePin(shown);
        QCOMPARE(s->pins(), std::vector<std::string>{dir / bad});

        s->focusPath(shown);
        QCOMPARE(s->focusedNode()->path, dir / bad);
        s->trashFocused();
        s->waitForIdle();
        QVERIFY(!Fixture::exists(dir / bad));
        // Only the focused node's bytes are trashed; the lookalike file keeps its blocks.
        QCOMPARE(Fixture::allocatedBytes(dir / lookalike) > 0, true);
        QCOMPARE(s->lastTrashedItems().front().original, dir / bad);
    }

    void aNewerComparisonDropsTheOlderRows() {
        MappedTree m;
        ScanSession& s = *m.session;
        // The first folder takes far longer to scan, so its rows arrive last.
        TempDir slow, quick;
        // 4000 one-byte files spread over 40 folders (i % 40), to make the first comparison scan
        // much slower than the second.
        for (int i = 0; i < 4000; ++i)
            Fixture::writeText(slow / ("d" + std::to_string(i % 40) + "/f" + std::to_string(i)),
                               "x");
        Fixture::writeFile(quick / "Media/clip.bin", 500000);
        m.f.services.folderAnswers = {slow.path(), quick.path()};
        // The two prompts answer slow first, then quick; the second call starts before the first
        // one's rows are in.
        s.compareWithFolder();
        s.compareWithFolder();
        s.waitForIdle();
        QCOMPARE(s.compareRightName(),
                 QString::fromStdString(PathResolve::lastComponent(quick.path())));
        // The rows kept must equal a direct comparison against the quick folder, so no rows of the
        // slow folder are left over.
        QCOMPARE(s.compareRowRecords(), SessionWork::compareWithFolder(*m.root(), quick.path()));
    }

    void watchKeepsOneTimerAndReportsGrowth() {
        MappedTree m;
        ScanSession& s = *m.session;
        // Starting and stopping at once must leave neither a timer nor a baseline behind.
        s.startWatch();
        s.stopWatch();
        s.waitForIdle();
        QVERIFY(!s.hasWatchTimer() && !s.watchBaseline());

        s.startWatch();
        s.stopWatch();
        s.startWatch();
        s.waitForIdle();
        QVERIFY(s.hasWatchTimer());
        // At least one QTimer is a direct child of the session once watching.
        QCOMPARE(s.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size() >= 1, true);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("Watching ") +
                                                   QString::fromStdString(m.root()->name)));

        // Two files of 2097152 bytes (2 MiB) each, 4194304 bytes in all. The toast shows them as
        // "4.0 MB", which fits a 1024-based unit.
        Fixture::writeFile(m.dir / "Docs/more.bin", 2097152);
        Fixture::writeFile(m.dir / "Media/more.bin", 2097152);
        const QString expected =
            QString::fromStdString(m.root()->name) + QStringLiteral(" grew by 4.0 MB");
        QTRY_COMPARE_WITH_TIMEOUT(s.toast(), std::optional<QString>(expected), 5000);
        s.stopWatch();
        // Stopping removes the timer and ends the watching state.
        QVERIFY(!s.hasWatchTimer() && !s.watching());
    }

    void exportWritesTheReportOfTheFolderOnScreen() {
        MappedTree m;
        ScanSession& s = *m.session;
        // The report is built for the folder on screen (Docs), not for the map's root.
        s.open(NodeRef(childNamed(m.root(), "Docs")));
        TempDir out;
        m.f.services.saveAnswers = {out / "report.json"};
        s.exportJSON();
        s.waitForIdle();
        // The suggestion is the default file name, "|", then the extension, as the fixture's save
        // prompt records it.
        QCOMPARE(m.f.services.saveSuggestions.value(0), QStringLiteral("ostrel-Docs.json|json"));
        // The file written must equal ExportReport::json of the current node byte for byte.
        QCOMPARE(Fixture::readText(out / "report.json"), ExportReport::json(*s.currentNode()));
    }
};

MERVANE_APP_TEST(SessionOperationsTest);
#include "SessionOperationsTest.moc"
