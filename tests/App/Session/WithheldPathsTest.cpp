// SPDX-License-Identifier: MIT
#include "App/Session/WithheldPaths.hpp"

#include "AppTest.hpp"

#include <QtTest>

namespace {

// The name is the text after the last slash, so "/h/a/x" gives "x"; the node is 4096 bytes and not
// a folder.
NodePtr node(const std::string& path) {
    return std::make_shared<const DiskNode>(
        DiskNode{path.substr(path.rfind('/') + 1), path, 4096, false, FileKind::other, {}, {}});
}

// A duplicate member of `bytes`, named by its last path component as node() names it.
PathSize copy(const std::string& path, std::int64_t bytes) {
    return {path.substr(path.rfind('/') + 1), path, bytes};
}

// A hard-link group of `paths`, `bytes` each, formed as the clone finder forms it.
std::vector<ShareRecord> links(const std::vector<std::string>& paths, std::int64_t bytes,
                               std::uint64_t inode) {
    std::vector<ShareRecord> records;
    for (const std::string& path : paths)
        records.push_back(
            {"", path, bytes, bytes, inode, static_cast<std::uint32_t>(paths.size()), 0, 1});
    return records;
}

// Keeps the order of `nodes`, so comparisons also check that filtering preserves order.
std::vector<std::string> pathsOf(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> paths;
    for (const NodePtr& n : nodes)
        paths.push_back(n->path);
    return paths;
}

} // namespace

class WithheldPathsTest : public QObject {
    Q_OBJECT

private slots:
    void ownFoldersAndMovedPathsAreWithheld() {
        // These folders are withheld for good; moved paths carry a scan number that
        // forgetMovedBefore tests against.
        WithheldPaths withheld({"/h/.local/share/Ostrel", "/h/.config/Ostrel"});
        QVERIFY(withheld.addMoved("/h/proj/node_modules", 1));
        // The rejected add keeps number 1: forgetMovedBefore(2) below drops this path while
        // solo.bin, added with 2, stays.
        QVERIFY(!withheld.addMoved("/h/proj/node_modules", 2)); // once
        QVERIFY(withheld.addMoved("/h/solo.bin", 2));
        // Held means equal to or under a withheld path, or an ancestor of a folder given at
        // construction; components match whole, so node_modules2 and solo.bin.orig are not held,
        // and an ancestor of a moved path such as /h/proj is not held either.
        const std::pair<const char*, bool> cases[] = {
            {"/h/.local/share/Ostrel", true},
            {"/h/.local/share/Ostrel/last-tree.json", true},
            {"/h/.local/share", true}, // holds one: moving it takes Mervane's data
            {"/h/.config/Ostrel/defaults.json", true},
            {"/h/.local/share/Trash", false},
            {"/h/proj/node_modules", true},
            {"/h/proj/node_modules/left-pad/index.js", true},
            {"/h/proj/node_modules2", false},
            {"/h/proj", false}, // still there, without what was moved
            {"/h/solo.bin", true},
            {"/h/solo.bin.orig", false},
            {"/h/other", false},
        };
        for (const auto& [path, expected] : cases)
            QVERIFY2(withheld.holds(path) == expected, path);

        // A put-back brings a path back; a scan started after a move forgets it.
        QVERIFY(withheld.removeMoved("/h/solo.bin"));
        // removeMoved is true only when the path was there to remove.
        QVERIFY(!withheld.removeMoved("/h/solo.bin"));
        QVERIFY(!withheld.holds("/h/solo.bin"));
        QVERIFY(withheld.addMoved("/h/solo.bin", 2));
        // Drops moved paths numbered below the argument and says whether any went: none is below
        // 1, node_modules (1) is below 2.
        QVERIFY(!withheld.forgetMovedBefore(1));
        QVERIFY(withheld.forgetMovedBefore(2));
        QVERIFY(!withheld.holds("/h/proj/node_modules"));
        QVERIFY(withheld.holds("/h/solo.bin"));       // moved while scan 2 ran: it may hold it
        QVERIFY(withheld.holds("/h/.config/Ostrel")); // never forgotten
    }

    void listsLeaveOutWhatIsWithheld() {
        WithheldPaths withheld({"/h/.local/share/Ostrel"});
        withheld.addMoved("/h/a", 1);
        const std::vector<NodePtr> nodes{node("/h/a/x"), node("/h/b"), node("/h/a"),
                                         node("/h/.local/share/Ostrel/sizes_.json"), node("/h/c")};
        // /h/a and /h/a/x fall under the moved /h/a and the json file under the withheld folder,
        // leaving /h/b then /h/c.
        QCOMPARE(pathsOf(withheld.without(nodes)), (std::vector<std::string>{"/h/b", "/h/c"}));
        // Deltas, wins, reclaim places and old files are filtered by their path field the same
        // way.
        const std::vector<ScanDelta> deltas{{"a", "/h/a", 0, 5}, {"b", "/h/b", 0, 3}};
        QCOMPARE(withheld.without(deltas), (std::vector<ScanDelta>{{"b", "/h/b", 0, 3}}));
        const std::vector<TreeWin> wins{{"/h/a/node_modules", "node_modules", 9, "", ""},
                                        {"/h/b/node_modules", "node_modules", 8, "", ""}};
        QCOMPARE(withheld.without(wins), (std::vector<TreeWin>{wins[1]}));
        const std::vector<ReclaimItem> places{
            {"npm", "", "", "", false, "/h/.local/share/Ostrel/npm", 5},
            {"pip", "", "", "", false, "/h/.cache/pip", 5}};
        QCOMPARE(withheld.without(places), (std::vector<ReclaimItem>{places[1]}));
        const std::vector<LargeOldFile> old{{"x", "/h/a/x", 9, "other", 0},
                                            {"y", "/h/y", 8, "other", 0}};
        QCOMPARE(withheld.without(old), (std::vector<LargeOldFile>{old[1]}));
    }

    void groupsKeepTheirOtherMembers() {
        WithheldPaths withheld({"/h/.cache/Ostrel"});
        withheld.addMoved("/h/a", 1);
        SessionWork::Analyses found;
        // Largest total first, as found.
        found.duplicates = {
            // Two copies, one in Mervane's cache: no duplicate left.
            {"d3", 500, {copy("/h/.cache/Ostrel/x", 500), copy("/h/b/x", 500)}},
            // Three copies, one moved: two stay, and the smaller total sorts it later.
            {"d1", 100, {copy("/h/a/one", 100), copy("/h/b/one", 100), copy("/h/c/one", 100)}},
            {"d2", 120, {copy("/h/b/two", 120), copy("/h/c/two", 120)}},
        };
        found.deadLinks = {{"l", "/h/a/l", "/gone", "symlink"}, {"m", "/h/m", "/gone", "symlink"}};
        found.safeItems = {{"s", "/h/a/s", 9, 80, "Safe to remove", false, "Neutral"},
                           {"t", "/h/t", 9, 80, "Safe to remove", false, "Neutral"}};
        // 2 << 20 is 2097152 bytes per file; inode 7 links three paths, inode 8 links two.
        std::vector<ShareRecord> records = links({"/h/a/l1", "/h/b/l1", "/h/c/l1"}, 2 << 20, 7);
        const std::vector<ShareRecord> pair = links({"/h/a/l2", "/h/b/l2"}, 2 << 20, 8);
        records.insert(records.end(), pair.begin(), pair.end());
        // Both groups must pass kCloneMinSavings, as the size check next confirms, or the later
        // counts would mean nothing.
        found.cloneGroups = CloneEngine::groups(records, SessionWork::kCloneMinSavings);
        QCOMPARE(found.cloneGroups.size(), 2u);

        const SessionWork::Analyses kept = withheld.without(found);
        // d3 keeps one copy and goes; d1 drops from 3 × 100 = 300 to 2 × 100 = 200, under d2's 2 ×
        // 120 = 240, so d2 now sorts first.
        QCOMPARE(kept.duplicates.size(), 2u);
        QCOMPARE(kept.duplicates[0].digest, std::string("d2"));
        QCOMPARE(kept.duplicates[1].digest, std::string("d1"));
        QCOMPARE(kept.duplicates[1].files,
                 (std::vector<PathSize>{copy("/h/b/one", 100), copy("/h/c/one", 100)}));
        QCOMPARE(kept.deadLinks.size(), 1u);
        QCOMPARE(kept.deadLinks[0].path, std::string("/h/m"));
        QCOMPARE(kept.safeItems.size(), 1u);
        QCOMPARE(kept.safeItems[0].path, std::string("/h/t"));
        // The pair lost a member and is no group any more; the three-way group saves less.
        QCOMPARE(kept.cloneGroups.size(), 1u);
        QCOMPARE(kept.cloneGroups[0].files.size(), 2u);
        // Two linked files of 2097152 bytes each save one file's size, 2097152.
        QCOMPARE(kept.cloneGroups[0].saving(), std::int64_t{2 << 20});

        // Nothing withheld: the lists come back as found.
        const SessionWork::Analyses same = WithheldPaths().without(found);
        QCOMPARE(same.duplicates, found.duplicates);
        QCOMPARE(same.cloneGroups, found.cloneGroups);
    }
};

MERVANE_APP_TEST(WithheldPathsTest);
#include "WithheldPathsTest.moc"
