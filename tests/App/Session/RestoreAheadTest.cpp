// SPDX-License-Identifier: MIT
#include "App/Session/RestoreAhead.hpp"
#include "App/Session/DetachedWorkers.hpp"
#include "Engine/Store/ScanStore.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"

#include <QtTest>
#include <cstdio>

namespace {

DiskNode treeOf(const std::string& path) {
    DiskNode tree{"t", path, 8 << 20, true, FileKind::folder, {}, 1.0e9};
    tree.children.push_back(
        {"big.bin", path + "/big.bin", 8 << 20, false, FileKind::other, {}, 1.0e9});
    return tree;
}

// Starts the read of `folder` and waits until it is done, so that what happens to the
// stored file afterwards cannot reach it.
bool readAhead(const std::string& folder) {
    RestoreAhead::start(folder);
    return QTest::qWaitFor([] { return DetachedWorkers::liveThreads() == 0; }, 10000);
}

} // namespace

class RestoreAheadTest : public QObject {
    Q_OBJECT

private slots:
    // The file is gone by the time the session comes: the map can only come from the
    // read made ahead, and it must be the same restore a session makes on its own.
    void theSessionPublishesTheMapReadAhead() {
        SessionFixture f;
        const DiskNode tree = treeOf("/home/ann");
        QVERIFY(ScanStore::saveLastTree(tree, f.support.path(), std::string("/home/ann/")));
        QVERIFY(readAhead(f.support.path()));
        QCOMPARE(std::remove((f.support / "last-tree.json").c_str()), 0);
        auto session = f.make();
        QVERIFY(!session->restoring());
        QCOMPARE(session->status(), ScanStatus::complete);
        QCOMPARE(session->stack().size(), std::size_t{1});
        QCOMPARE(*session->stack().front(), tree);
        QCOMPARE(session->scanRoot(), std::string("/home/ann/"));
        QVERIFY(session->stats());
        QCOMPARE(session->stats()->nodes, 2);
        QCOMPARE(session->largestNodes().size(), std::size_t{1});
    }

    // A read is taken once, and only by a session of its own folder; one of another
    // folder reads its own file, and the read is let go all the same.
    void aReadIsTakenOnceAndOnlyForItsFolder() {
        SessionFixture first;
        QVERIFY(ScanStore::saveLastTree(treeOf("/srv/first"), first.support.path()));
        QVERIFY(readAhead(first.support.path()));
        SessionFixture other;
        QVERIFY(ScanStore::saveLastTree(treeOf("/srv/other"), other.support.path()));
        auto otherSession = other.make();
        QCOMPARE(otherSession->stack().front()->path, std::string("/srv/other"));
        QVERIFY(!RestoreAhead::take(first.support.path()));

        QVERIFY(readAhead(first.support.path()));
        const auto taken = RestoreAhead::take(first.support.path());
        QVERIFY(taken && *taken);
        QCOMPARE((*taken)->derived.tree->path, std::string("/srv/first"));
        QVERIFY(!RestoreAhead::take(first.support.path()));
        // With nothing held, a session reads the file itself.
        QCOMPARE(first.make()->stack().front()->path, std::string("/srv/first"));
    }

    // A read that found no map hands that on: the session shows none and does not read
    // the file again.
    void aReadThatFoundNoMapLeavesNone() {
        SessionFixture f;
        QVERIFY(readAhead(f.support.path()));
        QVERIFY(ScanStore::saveLastTree(treeOf("/srv/late"), f.support.path()));
        auto session = f.make();
        QVERIFY(!session->restoring());
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(session->stack().empty());
    }
};

MERVANE_APP_TEST(RestoreAheadTest);
#include "RestoreAheadTest.moc"
