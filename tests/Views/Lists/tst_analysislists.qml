// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

// Each list is handed a fixture list through its `list` property; the session has no
// map, so a path the lists focus is revealed instead.
Rectangle {
    id: root
    width: 760
    height: 520
    color: OstrelTheme.bg

    readonly property real mib: 1048576

    Component { id: grewView; GrewListView { anchors.fill: parent } }
    Component { id: duplicateView; DuplicateListView { anchors.fill: parent } }
    Component { id: compareView; CompareListView { anchors.fill: parent } }
    Component { id: largestView; LargestListView { anchors.fill: parent } }
    Component { id: aliasView; AliasListView { anchors.fill: parent } }
    Component { id: cloudView; CloudListView { anchors.fill: parent } }

    TestCase {
        name: "AnalysisLists"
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
        // Saves a picture of `view` when the run asks for pictures.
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
            const none = "None in this scan."
            return [
                { tag: "grew", view: grewView, title: "No growth to compare yet",
                  subtitle: "Rescan the same root to see what got bigger. Orange tiles on the treemap are the same paths.",
                  empty: "" },
                { tag: "duplicates", view: duplicateView, title: "Duplicate files ≥ 50 MB",
                  subtitle: "Same size and SHA-256. Keep one copy; queue or trash the rest.",
                  empty: "No large duplicates in this scan." },
                // The names stay set after a comparison that found no difference.
                { tag: "compare", view: compareView, title: "Folder compare",
                  subtitle: "Click Choose folder… and pick a second folder. Sizes are matched by relative path.",
                  empty: "", names: true },
                { tag: "largest", view: largestView, title: "Largest files",
                  subtitle: "Biggest files in this scan. Click a row to show it on the treemap.",
                  empty: "Scan a folder to list large files." },
                { tag: "aliases", view: aliasView, title: "Broken aliases & symlinks",
                  subtitle: "Pointers whose target is missing. Safe to trash if you no longer need the shortcut.",
                  empty: none },
                { tag: "cloud", view: cloudView, title: "iCloud offloaded",
                  subtitle: "In iCloud but not fully on this disk. Don\u2019t trash these if you still need the originals in the cloud.",
                  empty: none },
            ]
        }
        function test_emptyFaces(data) {
            const properties = { list: [] }
            if (data.names) {
                properties.leftName = "ann"
                properties.rightName = "Backup"
            }
            const view = make(data.view, properties)
            compare(textOf(view, "listTitle"), data.title)
            compare(textOf(view, "listSubtitle"), data.subtitle)
            const empty = findChild(view, "listEmpty")
            compare(empty.visible, data.empty !== "")
            if (data.empty !== "")
                compare(empty.text, data.empty)
            verify(!findChild(view, "listRows").visible)
            verify(!findChild(view, "listColumnHeader").visible)
            // Title and subtitle stay at the top.
            verify(findChild(view, "listSubtitle").mapToItem(view, 0, 0).y < 60)
            // The hint names the button beside it.
            const chooser = findChild(view, "compareChoose")
            if (chooser)
                verify(data.subtitle.includes("Click " + chooser.text + " "), chooser.text)
        }

        function test_grewRowsInOrderAndAClickFocuses() {
            const view = make(grewView, { list: [
                { name: "Movies", path: "/home/ann/Movies", before: 0, after: 5 * root.mib },
                { name: "notes.db", path: "/home/ann/notes.db", before: 7 * root.mib, after: 8 * root.mib },
            ] })
            compare(textOf(view, "listTitle"), "Grew since last scan of this folder")
            compare(findChild(view, "listRows").count, 2)
            const first = rowAt(view, 0)
            compare(textOf(first, "rowName"), "Movies")
            compare(textOf(first, "rowGrowth"), "+5.0 MB")
            compare(textOf(first, "rowSize"), "5.0 MB")
            const second = rowAt(view, 1)
            compare(textOf(second, "rowGrowth"), "+1.0 MB")
            compare(findChild(second, "rowGrowth").color, OstrelTheme.warning)
            mouseClick(second)
            compare(testSupport.lastRevealed(), "/home/ann/notes.db")
            shoot(view, "grew-list")
        }

        function duplicateGroups() {
            return [
                { digest: "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", bytes: 50 * root.mib,
                  files: [ { name: "Cut.MOV", path: "/home/ann/Movies/Cut.MOV", size: 50 * root.mib },
                           { name: "Cut copy.MOV", path: "/home/ann/Desktop/Cut copy.MOV", size: 50 * root.mib } ] },
                // The larger single copy comes second: the published order holds.
                { digest: "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", bytes: 1200 * root.mib,
                  files: [ { name: "disk.img", path: "/home/ann/vm/disk.img", size: 1200 * root.mib },
                           { name: "disk.img", path: "/home/ann/backup/vm/disk.img", size: 1200 * root.mib },
                           { name: "disk (1).img", path: "/home/ann/Downloads/a/very/long/folder/name/that/keeps/going/and/going/past/the/right/edge/of/this/card/for/sure/this/time/disk (1).img", size: 1200 * root.mib } ] },
            ]
        }

        function test_duplicateGroupsInOrder() {
            const view = make(duplicateView, { list: duplicateGroups() })
            const first = rowAt(view, 0)
            compare(textOf(first, "groupHeader"), "2\u00D7 50.0 MB")
            compare(textOf(first, "groupDigest"), "9f86d08188\u2026")
            compare(textOf(rowAt(view, 1), "groupHeader"), "3\u00D7 1.2 GB")
            const card = findChild(rowAt(view, 1), "copy").parent
            const copies = []
            for (let i = 0; i < card.children.length; ++i)
                if (card.children[i].objectName === "copy")
                    copies.push(card.children[i])
            compare(copies.map(c => textOf(c, "copyName")), ["disk.img", "disk.img", "disk (1).img"])
            const path = findChild(copies[2], "copyPath")
            compare(path.lineCount, 1)
            verify(path.truncated)
            shoot(view, "duplicate-list")
        }

        function test_duplicateCopyActions() {
            const view = make(duplicateView, { list: duplicateGroups() })
            const cut = findChild(rowAt(view, 0), "copy")
            mouseClick(findChild(cut, "copyQueue"))
            compare(ScanSession.queue.length, 1)
            const queued = ScanSession.queue[0]
            compare(queued.kind, "video")
            compare(queued.size, 50 * root.mib)
            verify(!queued.isDir)
            compare(queued.childCount, 0)
            compare(queued.mtime, undefined)
            verify(ScanSession.queueOpen)
            // Queued already: nothing changes, the closed panel stays closed.
            ScanSession.queueOpen = false
            mouseClick(findChild(cut, "copyQueue"))
            compare(ScanSession.queue.length, 1)
            verify(!ScanSession.queueOpen)

            const reveals = testSupport.revealCount()
            mouseClick(findChild(cut, "copyReveal"))
            mouseClick(findChild(cut, "copyMap"))
            compare(testSupport.revealCount(), reveals + 2)
            compare(testSupport.lastRevealed(), "/home/ann/Movies/Cut.MOV")
        }

        function test_compareRows() {
            const view = make(compareView, {
                leftName: "ann", rightName: "Backup",
                list: [
                    { relative: ".", left: 10 * root.mib, right: 10 * root.mib },
                    { relative: "Only/There", left: 0, right: 3 * root.mib },
                    { relative: "Only/Here", left: 3 * root.mib, right: 0 },
                    { relative: "Empty/One/Side/with/a/long/relative/path/that/runs/past/the/width/of/this/pane/and/on", left: 0, right: 0 },
                ] })
            compare(textOf(view, "listSubtitle"), "ann  vs  Backup")
            verify(findChild(view, "listColumnHeader").visible)
            verify(!findChild(view, "listEmpty").visible)
            const expected = [
                [".", "10.0 MB", "10.0 MB", "+0 B", OstrelTheme.warning],
                ["Only/There", "0 B", "3.0 MB", "+3.0 MB", OstrelTheme.warning],
                ["Only/Here", "3.0 MB", "0 B", "\u22123.0 MB", OstrelTheme.success],
            ]
            for (let i = 0; i < expected.length; ++i) {
                const row = rowAt(view, i)
                compare([textOf(row, "rowRelative"), textOf(row, "rowLeft"), textOf(row, "rowRight"),
                         textOf(row, "rowDifference")], expected[i].slice(0, 4))
                compare(findChild(row, "rowDifference").color, expected[i][4])
            }
            const longRow = rowAt(view, 3)
            verify(findChild(longRow, "rowRelative").truncated)
            compare(findChild(longRow, "rowDifference").width, 80)
            shoot(view, "compare-list")
        }

        function test_compareButtonStaysWithRows() {
            const view = make(compareView, { list: [] })
            const choose = findChild(view, "compareChoose")
            compare(choose.text, "Choose folder…")
            verify(choose.active)
        }

        function largestNodes() {
            return [
                ListTexts.fileNode("build.o", "/home/ann/src/build.o", 900 * root.mib, "code"),
                ListTexts.fileNode("Ubuntu.iso", "/home/ann/Downloads/Ubuntu.iso", 600 * root.mib, "disk"),
                ListTexts.fileNode("blob", "/home/ann/blob", 300 * root.mib, "other"),
            ]
        }

        function test_largestRowsKindsAndQueue() {
            const view = make(largestView, { list: largestNodes() })
            compare(findChild(view, "listRows").count, 3)
            compare([0, 1, 2].map(i => textOf(rowAt(view, i), "rowKind")), ["Developer", "Disk image", "File"])
            compare(textOf(rowAt(view, 0), "rowSize"), "900.0 MB")
            compare(findChild(rowAt(view, 0), "rowSize").width, 84)

            // Queue hands the node on and does not also show it on the map.
            const reveals = testSupport.revealCount()
            const row = rowAt(view, 1)
            mouseClick(findChild(row, "rowQueue"))
            mouseClick(findChild(row, "rowQueue"))
            compare(ScanSession.queue.length, 1)
            compare(ScanSession.queue[0].path, "/home/ann/Downloads/Ubuntu.iso")
            compare(ScanSession.queue[0].kind, "disk")
            compare(testSupport.revealCount(), reveals)
            mouseClick(row, 200, row.height / 2)
            compare(testSupport.lastRevealed(), "/home/ann/Downloads/Ubuntu.iso")
            shoot(view, "largest-list")
        }

        function test_largestContextMenu() {
            const view = make(largestView, { list: largestNodes() })
            const row = rowAt(view, 2)
            const menu = findChild(row, "rowMenu")
            mouseClick(row, 200, row.height / 2, Qt.RightButton)
            tryVerify(() => menu.opened)
            const items = []
            for (let i = 0; i < menu.count; ++i)
                items.push(menu.itemAt(i).text)
            compare(items, ["Show on map", "Reveal in Finder", "Quick Look", "Add to Cleanup Queue"])
            menu.itemAt(3).triggered()
            compare(ScanSession.queue.length, 1)
            compare(ScanSession.queue[0].path, "/home/ann/blob")
            menu.itemAt(1).triggered()
            compare(testSupport.lastRevealed(), "/home/ann/blob")
            menu.close()
        }

        function test_aliasRows() {
            const view = make(aliasView, { list: [
                { name: "Project alias", path: "/home/ann/Project alias", destination: "", kind: "alias" },
                { name: "link.txt", path: "/home/ann/notes/link.txt", destination: "../old/file.txt", kind: "symlink" },
            ] })
            const alias = rowAt(view, 0)
            verify(!findChild(alias, "rowNote").visible)
            compare(textOf(alias, "rowKind"), "alias")
            const link = rowAt(view, 1)
            const note = findChild(link, "rowNote")
            verify(note.visible)
            compare(note.text, "→ ../old/file.txt")
            compare(note.color, OstrelTheme.warning)
            compare(textOf(link, "rowKind"), "symlink")

            // A click reveals the link itself, not its missing target.
            mouseClick(link, 200, link.height / 2)
            compare(testSupport.lastRevealed(), "/home/ann/notes/link.txt")
            const reveals = testSupport.revealCount()
            mouseClick(findChild(link, "rowQueue"))
            mouseClick(findChild(link, "rowQueue"))
            compare(testSupport.revealCount(), reveals)
            compare(ScanSession.queue.length, 1)
            compare(ScanSession.queue[0].size, 0)
            compare(ScanSession.queue[0].kind, "other")
            compare(ScanSession.queue[0].childCount, 0)
            shoot(view, "alias-list")
        }

        function test_cloudRowsOnlyReveal() {
            const view = make(cloudView, { list: [
                { name: "Thesis.pages", path: "/home/ann/Cloud/Thesis.pages", size: 80 * root.mib },
                { name: "Photo.heic", path: "/home/ann/Cloud/Photo.heic", size: 2 * root.mib },
            ] })
            const row = rowAt(view, 1)
            compare(textOf(row, "rowSize"), "2.0 MB")
            compare(findChild(row, "rowQueue"), null)
            mouseClick(row, 200, row.height / 2)
            compare(testSupport.lastRevealed(), "/home/ann/Cloud/Photo.heic")
            compare(ScanSession.queue.length, 0)
        }
    }
}
