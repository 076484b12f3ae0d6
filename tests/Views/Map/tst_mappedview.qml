// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 1000
    height: 640

    MappedView {
        id: view
        anchors.fill: parent
    }
    Component {
        id: headerOf
        FolderHeader {}
    }

    TestCase {
        name: "MappedView"
        when: windowShown

        function initTestCase() {
            verify(testSupport.mapFixture() !== "")
        }
        function init() {
            if (!ScanSession.current.isValid)
                verify(testSupport.mapFixture() !== "")
            ScanSession.jump(0)
            ScanSession.vizMode = "treemap"
            ScanSession.clearSelection()
            testSupport.setLastTrashed(0)
            testSupport.setStatus("complete")
        }
        function cleanup() {
            verify(testSupport.waitForSession())
        }

        function item(name) {
            const found = findChild(view, name)
            verify(found, name)
            return found
        }
        function shoot(name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(view))
            let saved = false
            view.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }

        function test_oneContentPerMode_data() {
            return [
                { tag: "treemap", view: "TreemapSlot" },
                { tag: "list", view: "ListWinsView" },
                { tag: "grew", view: "GrewListView" },
                { tag: "duplicates", view: "DuplicateListView" },
                { tag: "compare", view: "CompareListView" },
                { tag: "largest", view: "LargestListView" },
                { tag: "aliases", view: "AliasListView" },
                { tag: "cloud", view: "CloudListView" },
                { tag: "clones", view: "CloneListView" },
                { tag: "history", view: "HistoryListView" },
                { tag: "safe", view: "SafeListView" }
            ]
        }
        function test_oneContentPerMode(data) {
            ScanSession.vizMode = data.tag
            const content = item("modeContent").item
            verify(content)
            // An object's text starts with its QML type's name.
            verify(String(content).startsWith(data.view + "_"), String(content))
            if (data.title)
                compare(findChild(content, "pendingTitle").text, data.title)
            // The header and its kind bar belong to the treemap alone.
            compare(item("headerLoader").active, data.tag === "treemap")
        }

        function test_modePills_data() {
            return [
                { pill: "mode_list", mode: "list" },
                { pill: "mode_grew", mode: "grew" },
                { pill: "mode_duplicates", mode: "duplicates" },
                { pill: "mode_compare", mode: "compare" },
                { pill: "mode_largest", mode: "largest" },
                { pill: "mode_aliases", mode: "aliases" },
                { pill: "mode_clones", mode: "clones" },
                { pill: "mode_history", mode: "history" },
                { pill: "mode_safe", mode: "safe" },
                { pill: "mode_treemap", mode: "treemap" }
            ]
        }
        function test_modePills(data) {
            ScanSession.vizMode = data.mode === "treemap" ? "largest" : "treemap"
            mouseClick(item(data.pill))
            compare(ScanSession.vizMode, data.mode)
            verify(item(data.pill).active)
        }

        function test_brokenLinksFollowLargestAndTheCloudListIsNotOffered() {
            const pills = ["mode_largest", "mode_aliases", "mode_clones"].map(name => item(name))
            compare(pills[1].text, "Broken Links")
            verify(pills[0].x < pills[1].x && pills[1].x < pills[2].x)
            compare(pills[1].parent, pills[0].parent)
            verify(!findChild(view, "mode_cloud"))
            mouseClick(pills[1])
            compare(findChild(item("modeContent").item, "listTitle").text, "Broken aliases & symlinks")
        }

        // Short names whole at every width, as the figures leave room; a name longer than
        // the room is cut in its middle and the figures after it stay inside the header.
        function test_headerNamesAreWhole_data() {
            const rows = []
            for (const name of ["media", "home", "Pictures", "src", "Downloads"])
                for (const width of [400, 683, 761.5, 1000, 1139])
                    rows.push({tag: name + " at " + width, name: name, width: width, whole: true})
            rows.push({tag: "long name", name: "a-folder-whose-name-is-far-too-long-".repeat(6),
                       width: 700, whole: false})
            return rows
        }
        function test_headerNamesAreWhole(data) {
            const header = createTemporaryObject(headerOf, root, {
                width: data.width, folder: testSupport.makeNode("/data/" + data.name, true)})
            verify(testSupport.waitForPolish(header))
            const name = findChild(header, "headerName")
            compare(name.text, data.name)
            compare(name.truncated, !data.whole)
            const items = findChild(header, "headerItems")
            verify(items.mapToItem(header, items.width, 0).x <= data.width - 14 + 0.5)
            if (data.whole)
                verify(name.width >= name.implicitWidth, name.width + " < " + name.implicitWidth)
        }

        function test_headerOfTheFolderOnScreen() {
            const folder = ScanSession.current
            compare(item("headerName").text, folder.name)
            compare(item("headerSize").text, Formats.bytes(folder.size))
            compare(item("headerItems").text, "(" + folder.childCount + " items)")
            verify(item("headerFigures").text.match(/^\d+ files · \d+ folders · \d+\.\d\ds$/))
            const legend = findChild(item("kindBar"), "kindLegend")
            verify(legend.count > 1 && legend.count <= 6)
            compare(findChild(legend.itemAt(0), "legendName").text, "Video")
            shoot("mapped-view")
        }

        function test_figuresOfARestoredMapAndWhileScanning() {
            testSupport.setRestoredStats(5, 2)
            const figures = item("headerFigures")
            compare(figures.text, "5 files · 2 folders · 0.00s")
            testSupport.setStatus("scanning")
            verify(!figures.visible)
            testSupport.setStatus("complete")
            verify(figures.visible)
        }

        function test_selectionPillsAndClear() {
            for (const name of ["queuePill", "zipPill", "clearPill"])
                verify(!item(name).visible, name)
            ScanSession.selectNodes(ScanSession.current.children().slice(0, 3), false)
            compare(item("queuePill").text, "Queue (3)")
            compare(item("zipPill").text, "Zip (3)")
            verify(item("clearPill").visible)
            shoot("mapped-view-selection")
            mouseClick(item("clearPill"))
            compare(ScanSession.selected.length, 0)
            compare(ScanSession.selectedNodes.length, 0)
            for (const name of ["queuePill", "zipPill", "clearPill"])
                verify(!item(name).visible, name)
        }

        function test_putBackFollowsTheLastBatch() {
            verify(!item("putBackPill").visible)
            testSupport.setLastTrashed(2)
            verify(item("putBackPill").visible)
            mouseClick(item("putBackPill"))
            compare(ScanSession.lastTrashed.length, 0)
            verify(!item("putBackPill").visible)
        }

        function test_ageAndWatchLabelsFollowTheSession() {
            const age = item("heatmapPill")
            compare(age.text, "Age")
            mouseClick(age)
            verify(ScanSession.heatmap)
            compare(age.text, "Age Heatmap")
            mouseClick(age)
            verify(!ScanSession.heatmap)

            const watch = item("watchPill")
            ScanSession.startWatch() // as the menu command does
            tryCompare(watch, "text", "Watching")
            mouseClick(watch)
            verify(!ScanSession.watching)
            compare(watch.text, "Watch")
            testSupport.clearMap()
            verify(!watch.enabled)
        }

        // The mode bar's tool tips and the tiles' context menu in the window's colours.
        function test_toolTipAndMenuAreDark() {
            const pill = item("mode_clones")
            mouseMove(pill, pill.width / 2, pill.height / 2)
            const tip = findChild(pill, "toolTip")
            tryVerify(() => tip.opened, 5000)
            compare(tip.contentItem.text, "APFS clones and hard links")
            compare(tip.background.color, OstrelTheme.bg3)
            const canvas = findChild(item("modeContent").item, "canvasLoader").item
            mouseMove(canvas, canvas.width / 3, canvas.height / 2)
            tryVerify(() => !tip.visible)

            mouseClick(canvas, canvas.width / 3, canvas.height / 2, Qt.RightButton)
            const menu = findChild(canvas, "treemapMenu")
            tryVerify(() => menu.opened)
            compare(menu.background.color, OstrelTheme.bg3)
            const trash = menu.itemAt(menu.count - 1)
            compare(trash.text, "Move to Trash")
            compare(findChild(trash, "menuItemText").color, OstrelTheme.error)
            const path = testSupport.shotPath("treemap-menu")
            if (path !== "") {
                mouseMove(menu.itemAt(1), 30, 10)
                waitForRendering(menu.contentItem)
                grabImage(root.Window.contentItem).save(path)
            }
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_aNewCanvasPerFolder() {
            const slot = findChild(item("modeContent").item, "canvasLoader").parent
            const first = slot.canvas
            verify(first)
            ScanSession.jump(0) // the same folder: kept
            compare(slot.canvas, first)
            const folder = ScanSession.current.children().find(child => child.isDir && child.childCount > 0)
            ScanSession.open(folder)
            verify(slot.canvas)
            verify(slot.canvas !== first)
            compare(slot.canvas.node.path, folder.path)
            const second = slot.canvas
            ScanSession.back()
            verify(slot.canvas !== second)
        }
    }
}
