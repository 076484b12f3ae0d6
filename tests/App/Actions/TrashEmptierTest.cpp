// SPDX-License-Identifier: MIT
#include "App/Actions/TrashEmptier.hpp"
#include "App/Session/ScanSession.hpp"
#include "Platform/Trash.hpp"
#include "Platform/TrashContents.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TmpfsMount.hpp"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The isolated home's trash only: the volume trash folders of the machine's own mounts
// are not the test's to empty.
TrashEmptier::Empty homeTrashOf(const IsolatedHome& home) {
    return [trash = home.trash()] { return TrashContents::removeAll({trash}); };
}

} // namespace

class TrashEmptierTest : public QObject {
    Q_OBJECT

private slots:
    // Empties the real trash of an isolated home: both callers of one run hear the answer,
    // nothing is left to put back, and the session's Trash count follows.
    void emptiesForGood() {
        IsolatedHome home;
        TempDir work;
        Fixture::writeText(work / "a.txt", "a");
        Fixture::makeDirs(work / "folder/inner");
        const auto moved = Trash::moveManyRecording({work / "a.txt", work / "folder"});
        QCOMPARE(moved.items.size(), 2u);
        SessionFixture fixture;
        auto session = fixture.make();
        session->setLastTrashed(moved.items);
        session->refreshDisk();
        const qint64 countBefore = session->trashCount(); // other volumes' trash counts too

        TrashEmptier emptier(*session, homeTrashOf(home));
        QSignalSpy finished(&emptier, &TrashEmptier::finished);
        std::vector<bool> heard;
        emptier.empty([&](bool emptied) { heard.push_back(emptied); });
        emptier.empty([&](bool emptied) { heard.push_back(emptied); });
        QVERIFY(emptier.running());
        QVERIFY(emptier.waitForIdle());
        QCOMPARE(heard, (std::vector<bool>{true, true}));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QVERIFY(session->lastTrashedItems().empty());
        QCOMPARE(session->trashCount(), countBefore - 2);
        QVERIFY(!Fixture::exists(moved.items[1].trashPath));
        QVERIFY(Fixture::exists(work.path()));
    }

    // What the trash cannot remove stays, and stays undoable.
    void saysWhenSomethingStays() {
        IsolatedHome home;
        TempDir work;
        Fixture::writeText(work / "gone", "1");
        Fixture::makeDirs(work / "mount point");
        const auto moved = Trash::moveManyRecording({work / "gone", work / "mount point"});
        QCOMPARE(moved.items.size(), 2u);
        TmpfsMount volume(moved.items[1].trashPath);
        if (!volume.isMounted()) QSKIP("cannot mount a tmpfs here");
        Fixture::writeText(volume.path() + "/precious", "kept");
        SessionFixture fixture;
        auto session = fixture.make();
        session->setLastTrashed(moved.items);

        TrashEmptier emptier(*session, homeTrashOf(home));
        QSignalSpy finished(&emptier, &TrashEmptier::finished);
        emptier.empty();
        QVERIFY(emptier.waitForIdle());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(session->lastTrashedItems(), std::vector<TrashedItem>{moved.items[1]});
        QCOMPARE(Fixture::readText(volume.path() + "/precious"), std::string("kept"));
    }
};

MERVANE_APP_TEST(TrashEmptierTest);
#include "TrashEmptierTest.moc"
