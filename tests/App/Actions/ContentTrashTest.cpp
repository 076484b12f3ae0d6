// SPDX-License-Identifier: MIT
#include "App/Actions/ContentTrash.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/System/UserDirs.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/NodeFixture.hpp"

#include <QtTest>

namespace {

// Returns nullptr when no child has that name; nodeIn wraps the match for use as a NodePtr.
NodePtr childNamed(const NodePtr& folder, const std::string& name) {
    for (const DiskNode& child : folder->children)
        if (child.name == name) return nodeIn(folder, child);
    return nullptr;
}

// A node built by hand, not by a scan, so it can name a folder such as home without mapping it.
NodePtr handMade(DiskNode node) {
    return std::make_shared<const DiskNode>(std::move(node));
}

// A mapped folder: root/keep.bin, root/solo.bin, root/Media/clip.bin.
struct Mapped {
    SessionFixture f;
    TempDir dir;
    std::unique_ptr<ScanSession> session;
    std::unique_ptr<ContentTrash> trash;

    Mapped() {
        Fixture::writeFile(dir / "keep.bin", 300000);
        Fixture::writeFile(dir / "solo.bin", 270000);
        Fixture::writeFile(dir / "Media/clip.bin", 500000);
        session = f.make();
        trash = std::make_unique<ContentTrash>(*session);
        // A constructor cannot use QVERIFY, so a scan that does not finish throws and the test
        // fails.
        if (!SessionFixture::scanAndWait(*session, dir.path()))
            throw std::runtime_error("scan did not finish");
    }
    // The front of the stack is the scanned folder's root node.
    NodePtr root() const { return session->stack().front(); }
};

} // namespace

class ContentTrashTest : public QObject {
    Q_OBJECT

private slots:
    void aProtectedNodeRaisesTheAlertAndMovesNothing() {
        SessionFixture f;
        auto session = f.make();
        ContentTrash trash(*session);
        QSignalSpy messages(&trash, &ContentTrash::protectedMessageChanged);
        const std::string home = UserDirs::home();
        const NodePtr node = handMade(NodeFixture::folder(home, {}, 4096));
        session->setMenuNode(NodeRef(node));

        trash.trash(NodeRef(node));
        // A protected node is held as the critical warning, and the menu node is cleared. Nothing
        // moves, no rescan starts (idle) and no toast appears.
        QCOMPARE(session->criticalWarningNode(), node);
        QVERIFY(!session->menuNodePtr());
        QVERIFY(Fixture::exists(home));
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(!session->toast());
        // The message is a label, a blank line, then the path; it changes exactly once.
        QCOMPARE(trash.protectedMessage(), QString::fromStdString("Your home folder\n\n" + home));
        QCOMPARE(messages.count(), 1);

        // Dismissing releases the held node and empties the message, still moving nothing.
        trash.dismissProtected();
        QVERIFY(!session->criticalWarningNode());
        QVERIFY(trash.protectedMessage().isEmpty());
        QVERIFY(Fixture::exists(home));
    }

    void anOrdinaryNodeMovesUnrecordedAndSilently() {
        Mapped m;
        ScanSession& s = *m.session;
        // An earlier recorded batch, which this move must not replace.
        s.setFocused(NodeRef(childNamed(m.root(), "keep.bin")));
        // trashFocused records a batch and shows a toast; both must survive the later move.
        s.trashFocused();
        QVERIFY(s.waitForIdle());
        const auto recorded = s.lastTrashedItems();
        const auto toast = s.toast();
        QCOMPARE(recorded.size(), std::size_t{1});

        const NodePtr solo = childNamed(s.stack().front(), "solo.bin");
        s.setMenuNode(NodeRef(solo));
        // An ordinary node moves straight away. The menu node and the critical warning are
        // cleared, the toast and recorded batch stay, and a rescan starts (scanning).
        m.trash->trash(NodeRef(solo));
        QVERIFY(!Fixture::exists(m.dir / "solo.bin"));
        QVERIFY(!s.menuNodePtr());
        QVERIFY(!s.criticalWarningNode());
        QCOMPARE(s.toast(), toast);
        QCOMPARE(s.status(), ScanStatus::scanning);
        QVERIFY(s.waitForIdle());
        QCOMPARE(s.lastTrashedItems(), recorded);

        // "Put Back" restores the earlier batch, not this file.
        s.undoTrash();
        QVERIFY(Fixture::exists(m.dir / "keep.bin"));
        QVERIFY(!Fixture::exists(m.dir / "solo.bin"));
        QVERIFY(s.waitForIdle());
    }

    void theAlertRaisedByZipThenTrashMovesOnlyItsNode() {
        Mapped m;
        ScanSession& s = *m.session;
        // A file under Library/Preferences in home counts as a protected location.
        const std::string prefs = UserDirs::home() + "/Library/Preferences/app.conf";
        Fixture::writeText(prefs, "x");
        const NodePtr protectedNode = handMade(NodeFixture::file(prefs, 4096));
        const NodePtr solo = childNamed(m.root(), "solo.bin");

        // With a protected node among them, zipThenTrashNodes raises the alert for that node and
        // suggests no save, so no zip starts.
        s.zipThenTrashNodes({solo, protectedNode});
        QCOMPARE(s.criticalWarningNode(), protectedNode);
        QVERIFY(m.f.services.saveSuggestions.isEmpty());
        QVERIFY(m.trash->protectedMessage().startsWith("Protected location\n\n"));

        const auto toast = s.toast();
        // moveProtected moves only the held node: solo.bin stays, no zip is suggested, the toast
        // stays and no batch is recorded.
        m.trash->moveProtected();
        QVERIFY(!s.criticalWarningNode());
        QVERIFY(!Fixture::exists(prefs));
        QVERIFY(Fixture::exists(m.dir / "solo.bin"));
        QVERIFY(m.f.services.saveSuggestions.isEmpty());
        QCOMPARE(s.toast(), toast);
        QCOMPARE(s.status(), ScanStatus::scanning);
        QVERIFY(s.waitForIdle());
        QVERIFY(s.lastTrashedItems().empty());

        // With nothing held, the alert's move does nothing.
        m.trash->moveProtected();
        QCOMPARE(s.status(), ScanStatus::complete);
    }
};

MERVANE_APP_TEST(ContentTrashTest);
#include "ContentTrashTest.moc"
