// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

// Clone groups, scan history and safe-to-remove scores, each handed a fixture list; the
// session has no map, so a path the lists focus is revealed instead.
Rectangle {
    id: root
    width: 760
    height: 520
    color: OstrelTheme.bg

    readonly property real mib: 1048576
    readonly property real gb: 1000000000

    Component { id: cloneView; CloneListView { anchors.fill: parent } }
    Component { id: historyView; HistoryListView { anchors.fill: parent } }
    Component { id: safeView; SafeListView { anchors.fill: parent } }

    TestCase {
        name: "InsightLists"
        when: windowShown

        function init() {
            ScanSession.clearQueue()
        }

        function make(component, properties) {
            const view = createTemporaryObject(component, root, properties)
            verify(view)
            verify(testSupport.waitForPolish(view))
            return view
        }
        function textOf(item, name) {
            const child = findChild(item, name)
            verify(child, name)
            return child.text
        }
        function rowAt(view, index) {
            const rows = findChild(view, "listRows")
            rows.forceLayout()
            const row = rows.itemAtIndex(index)
            verify(row, "row " + index)
            return row
        }
        function shoot(view, name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(view))
            let saved = false
            root.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }

        function test_emptyFaces_data() {
            return [
                { tag: "clones", view: cloneView, title: "Shared APFS blocks",
                  subtitle: "Clones and hard links look like extra copies but share disk. Unique is what deleting one copy actually frees.",
                  empty: "No large shared groups in this scan." },
                { tag: "history", view: historyView, title: "Disk history",
                  subtitle: "Each completed scan of this root is a point. Compare weeks, not just the last run.",
                  empty: "Scan this folder a few times to build a history." },
                { tag: "safe", view: safeView, title: "Safe to remove",
                  subtitle: "Score from last used, file kind, and whether the path is a cache vs a personal folder.",
                  empty: "No large idle files scored yet. Scan Home first." },
            ]
        }
        function test_emptyFaces(data) {
            const view = make(data.view, { list: [] })
            compare(textOf(view, "listTitle"), data.title)
            compare(textOf(view, "listSubtitle"), data.subtitle)
            const empty = findChild(view, "listEmpty")
            verify(empty.visible)
            compare(empty.text, data.empty)
            verify(empty.mapToItem(view, 0, 0).y < 100)
            verify(!findChild(view, "listRows").visible)
        }

        function test_cloneGroups() {
            const files = n => Array.from({ length: n }, (_, i) => ({
                name: "f" + i, path: "/home/ann/links/name-" + i + ".bin", logical: 4 * root.mib,
                allocated: 4 * root.mib, inode: "12", nlink: n, cloneId: "0" }))
            const view = make(cloneView, { list: [
                { id: "inode-12", kind: "hardlink", files: files(3), logical: 12 * root.mib, unique: 4 * root.mib },
                { id: "clone-7", kind: "clone", files: files(2), logical: 2 * root.mib, unique: 3 * root.mib },
            ] })
            const first = rowAt(view, 0)
            compare(textOf(first, "groupKind"), "Hard link")
            compare(textOf(first, "groupCount"), "3\u00D7")
            compare(textOf(first, "groupSaving"), "saves 8.0 MB")
            compare(textOf(first, "groupFigures"), "Logical 12.0 MB \u00B7 unique 4.0 MB")
            const second = rowAt(view, 1)
            compare(textOf(second, "groupKind"), "Clone")
            compare(textOf(second, "groupSaving"), "saves 0 B")

            // The card is no wider than the list and centred in it.
            const card = findChild(first, "groupCard")
            verify(card.width <= first.width)
            fuzzyCompare(card.x, (first.width - card.width) / 2, 1)

            const path = findChild(first, "groupPath")
            mouseClick(path)
            compare(testSupport.lastRevealed(), "/home/ann/links/name-0.bin")
            shoot(view, "clone-list")
        }

        function test_historyNewestFirstWithBars() {
            const at = 1709647679
            const view = make(historyView, { list: [
                { at: at - 86400, bytes: 5 * root.gb, files: 10 },
                { at: at, bytes: 10 * root.gb, files: 12 },
            ] })
            const newest = rowAt(view, 0)
            compare(textOf(newest, "rowDate"), ListTexts.historyDate(at))
            compare(textOf(newest, "rowSize"), "9.3 GB")
            const track = findChild(newest, "rowTrack")
            verify(track.width > 100)
            compare(findChild(newest, "rowBar").width, track.width)
            const oldest = rowAt(view, 1)
            compare(textOf(oldest, "rowDate"), ListTexts.historyDate(at - 86400))
            fuzzyCompare(findChild(oldest, "rowBar").width, track.width / 2, 0.01)
            shoot(view, "history-list")
        }

        function test_historyOfEmptyRoots() {
            const view = make(historyView, { list: [ { at: 1, bytes: 0, files: 0 }, { at: 2, bytes: 0, files: 0 } ] })
            for (const i of [0, 1]) {
                compare(findChild(rowAt(view, i), "rowBar").width, 4)
                compare(textOf(rowAt(view, i), "rowSize"), "0 B")
            }
        }

        function safeItems() {
            return [
                { name: "Holiday.mkv", path: "/home/ann/Videos/Holiday.mkv", bytes: 4200 * root.mib, score: 92,
                  label: "Review", caution: true, reason: "Personal folder · Idle 400 days · a reason long enough to run past the end of the row for sure" },
                { name: "cache.bin", path: "/home/ann/.cache/tool/cache.bin", bytes: 300 * root.mib, score: 88,
                  label: "Likely safe", caution: false, reason: "Cache folder" },
            ]
        }

        function test_safeRowsColouredByCaution() {
            const view = make(safeView, { list: safeItems() })
            const caution = rowAt(view, 0)
            compare(textOf(caution, "rowScore"), "92")
            compare(findChild(caution, "rowScore").color, OstrelTheme.warning)
            compare(findChild(caution, "rowLabel").color, OstrelTheme.warning)
            verify(findChild(caution, "rowLabel").truncated)
            const plain = rowAt(view, 1)
            compare(textOf(plain, "rowLabel"), "Likely safe \u00B7 Cache folder")
            compare(findChild(plain, "rowScore").color, OstrelTheme.success)
            compare(findChild(plain, "rowLabel").color, OstrelTheme.muted)
            compare(textOf(plain, "rowSize"), "300.0 MB")
            shoot(view, "safe-list")
        }

        function test_safeQueueDoesNotFocus() {
            const view = make(safeView, { list: safeItems() })
            const row = rowAt(view, 0)
            const reveals = testSupport.revealCount()
            mouseClick(findChild(row, "rowQueue"))
            mouseClick(findChild(row, "rowQueue"))
            compare(testSupport.revealCount(), reveals)
            compare(ScanSession.queue.length, 1)
            const queued = ScanSession.queue[0]
            compare(queued.path, "/home/ann/Videos/Holiday.mkv")
            compare(queued.size, 4200 * root.mib)
            compare(queued.kind, "other")
            mouseClick(row, 200, row.height / 2)
            compare(testSupport.revealCount(), reveals + 1)
            compare(testSupport.lastRevealed(), "/home/ann/Videos/Holiday.mkv")
        }
    }
}
