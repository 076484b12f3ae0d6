// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 260
    height: 1400

    SidebarView {
        id: sidebar
        anchors.fill: parent
    }

    TestCase {
        name: "SidebarView"
        when: windowShown

        function init() {
            testSupport.setAccessGranted(true)
            AccessController.showGate = false
            testSupport.setProgress("", 0)
            testSupport.setStatus(ScanSession.current.isValid ? "complete" : "idle")
            for (const pin of ScanSession.pins.slice())
                ScanSession.togglePin(pin)
            for (const path of ScanSession.excludes.slice())
                ScanSession.removeExclude(path)
        }
        function cleanup() {
            if (ScanSession.status === "scanning" && ScanSession.scanRoot === "/")
                ScanSession.cancel()
            verify(testSupport.waitForSession())
        }

        function item(name, within) {
            const found = findChild(within ?? sidebar, name)
            verify(found, name)
            return found
        }
        function shoot(name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(sidebar))
            let saved = false
            sidebar.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }
        // Rows made anew by a list change are placed at the next polish; click after it.
        function click(target) {
            for (let layout = target.parent; layout; layout = layout.parent)
                waitForItemPolished(layout)
            mouseClick(target)
        }
        // The rows of a Repeater, by the text of their `textName` child.
        function rowsOf(repeaterName, textName) {
            const repeater = item(repeaterName)
            const texts = []
            for (let i = 0; i < repeater.count; ++i)
                texts.push(findChild(repeater.itemAt(i), textName).text)
            return texts
        }

        function test_exactlyOnePaneRowIsActive_data() {
            return [{ tag: "map", row: "navMap" }, { tag: "monitor", row: "navMonitor" },
                    { tag: "apps", row: "navApps" }]
        }
        function test_exactlyOnePaneRowIsActive(data) {
            ScanSession.pane = data.tag === "map" ? "apps" : "map"
            ScanSession.pane = data.tag // as the title bar would
            for (const row of ["navMap", "navMonitor", "navApps", "navTrash"])
                compare(item(row).active, row === data.row, row)
            mouseClick(item("navMonitor"))
            compare(ScanSession.pane, "monitor")
            compare(item("navMonitor", undefined).active, true)
            compare(item("navBadgeText", item("navMonitor")).text, "Live")
            ScanSession.pane = "map"
        }

        function test_scanningStates() {
            testSupport.setStatus("scanning")
            const full = item("scanFullMac")
            verify(!full.enabled)
            compare(full.opacity, 0.75)
            verify(!item("scanHome").enabled)
            verify(!item("chooseFolder").enabled)
            verify(item("cancelScan").visible)
            verify(item("footerProgress").visible)
            verify(!item("rescanVolume").visible)
            const cases = [[0, "0%"], [0.427, "42%"], [0.999, "99%"], [1, "100%"]]
            for (const [fraction, text] of cases) {
                testSupport.setProgress("", fraction)
                compare(item("footerPercent").text, text)
            }
            shoot("sidebar-scanning")
            mouseClick(item("cancelScan"))
            verify(ScanSession.status !== "scanning")
            verify(!item("cancelScan").visible)
            verify(item("rescanVolume").visible)
            verify(item("scanFullMac").enabled)
        }

        function test_volumeMenu() {
            testSupport.setVolumes([["Macintosh HD", "/"]])
            verify(!item("volumeMenuButton").visible)
            const home = ScanSession.homePath
            testSupport.setVolumes([["Macintosh HD", "/"], ["Data", "/System/Volumes/Data"],
                                    ["Home Disk", home]])
            verify(item("volumeMenuButton").visible)
            mouseClick(item("volumeMenuButton"))
            const menu = item("volumeMenu")
            tryCompare(menu, "opened", true)
            compare(menu.count, 3)
            compare(menu.itemAt(0).text, "Macintosh HD")
            compare(menu.itemAt(2).text, "Home Disk")
            // In the window's colours, not the style's white.
            compare(menu.background.color, OstrelTheme.bg3)
            compare(findChild(menu.itemAt(0), "menuItemText").color, OstrelTheme.ink)
            const path = testSupport.shotPath("menu-volumes")
            if (path !== "") {
                mouseMove(menu.itemAt(1), 20, 8)
                waitForRendering(menu.contentItem)
                grabImage(sidebar.Window.contentItem).save(path)
            }

            // "/" goes through the rule: without access no scan, the gate instead.
            testSupport.setAccessGranted(false)
            const probes = testSupport.accessProbes()
            const root = ScanSession.scanRoot
            menu.itemAt(0).triggered()
            compare(ScanSession.scanRoot, root)
            verify(AccessController.showGate)
            // Any other volume scans at once, without asking.
            AccessController.showGate = false
            menu.itemAt(2).triggered()
            compare(ScanSession.scanRoot, home)
            compare(testSupport.accessProbes(), probes + 1)
            verify(!AccessController.showGate)
            menu.close()
        }

        function test_fullScanGoesThroughTheRule() {
            testSupport.setAccessGranted(false)
            const root = ScanSession.scanRoot
            mouseClick(item("scanFullMac"))
            verify(AccessController.showGate)
            compare(ScanSession.scanRoot, root)
            AccessController.skipGate() // "Not now"
            verify(!AccessController.showGate)
            mouseClick(item("scanFullMac"))
            verify(AccessController.showGate)
            compare(ScanSession.scanRoot, root)

            testSupport.setAccessGranted(true)
            mouseClick(item("scanFullMac"))
            verify(!AccessController.showGate)
            compare(ScanSession.scanRoot, "/")
            compare(ScanSession.status, "scanning")
            ScanSession.cancel()
        }

        function test_chooseRootBypassesTheRule() {
            testSupport.setAccessGranted(false)
            const probes = testSupport.accessProbes()
            testSupport.answerFolderPanel("/")
            mouseClick(item("chooseFolder"))
            compare(ScanSession.scanRoot, "/")
            compare(testSupport.accessProbes(), probes)
            verify(!AccessController.showGate)
            ScanSession.cancel()
        }

        function test_folderRowsAndDisplayNames() {
            verify(!item("pinnedHeader").visible)
            const home = ScanSession.homePath
            for (const path of ["/tmp/Volumes/Data", home + "/", home, "/"])
                ScanSession.togglePin(path)
            compare(rowsOf("pinnedRows", "pathName"), ["Macintosh HD", "Home", Formats.fileName(home),
                                                      "Data"])
            verify(item("pinnedHeader").visible)
        }

        function test_pinFromRecentsAndANinthPin() {
            const mapped = testSupport.mapFixture()
            verify(mapped !== "")
            for (let i = 1; i <= 8; ++i)
                ScanSession.togglePin("/pins/p" + i)
            compare(ScanSession.pins[7], "/pins/p1")
            const recents = item("recentRows")
            const row = recents.itemAt(ScanSession.recents.indexOf(mapped))
            compare(findChild(row, "pathName").text, "Mapped")
            click(findChild(row, "pathPin"))
            compare(ScanSession.pins.length, 8)
            compare(ScanSession.pins[0], mapped)
            verify(ScanSession.pins.indexOf("/pins/p1") < 0) // the oldest fell away
            verify(recents.itemAt(ScanSession.recents.indexOf(mapped)).pinned)

            // During a scan the row rests, the star does not.
            testSupport.setStatus("scanning")
            const live = recents.itemAt(ScanSession.recents.indexOf(mapped))
            verify(!findChild(live, "pathScan").enabled)
            click(findChild(live, "pathPin"))
            verify(ScanSession.pins.indexOf(mapped) < 0)
            testSupport.setStatus("complete")
            shoot("sidebar-folders")
        }

        function test_rootRowGoesThroughTheRule() {
            ScanSession.togglePin("/")
            testSupport.setAccessGranted(false)
            const root = ScanSession.scanRoot
            click(findChild(item("pinnedRows").itemAt(0), "pathScan"))
            compare(ScanSession.scanRoot, root)
            verify(AccessController.showGate)
        }

        function test_filterRowStates_data() {
            return [
                { tag: "off", enabled: false, skip: false },
                { tag: "highlighted", enabled: true, skip: false },
                { tag: "skipped", enabled: false, skip: true },
                { tag: "both", enabled: true, skip: true }
            ]
        }
        function test_filterRowStates(data) {
            const rows = item("filterRows")
            const id = ScanSession.filters[0].id
            const row = () => rows.itemAt(0)
            if (ScanSession.filters[0].enabled !== data.enabled)
                click(findChild(row(), "filterCheck"))
            if (ScanSession.filters[0].skipScan !== data.skip)
                click(findChild(row(), "filterSkip"))
            compare(ScanSession.filters[0].id, id)
            compare(ScanSession.filters[0].enabled, data.enabled)
            compare(ScanSession.filters[0].skipScan, data.skip)
            compare(findChild(row(), "filterSymbol").color, data.enabled ? OstrelTheme.accent : OstrelTheme.muted)
            compare(findChild(row(), "filterName").color,
                    data.enabled || data.skip ? OstrelTheme.ink : OstrelTheme.muted)
            compare(row().color, data.enabled ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0))
            const eye = findChild(row(), "filterEye")
            compare(eye.name, data.skip ? "eye.slash.fill" : "eye.slash")
            compare(eye.color, data.skip ? OstrelTheme.warning
                                         : Qt.rgba(OstrelTheme.muted.r, OstrelTheme.muted.g, OstrelTheme.muted.b, 0.6))
            if (data.tag === "both")
                shoot("sidebar-filters")
        }

        function test_exclusions() {
            verify(item("noExcludes").visible)
            compare(item("excludedRows").count, 0)
            const home = ScanSession.homePath
            testSupport.answerFolderPanel(home)
            mouseClick(item("excludeAdd"))
            testSupport.answerFolderPanel("/elsewhere/" + Formats.fileName(home))
            mouseClick(item("excludeAdd"))
            verify(!item("noExcludes").visible)
            // No special names here: the home folder is its last component, twice over.
            compare(rowsOf("excludedRows", "excludedName"), [Formats.fileName(home), Formats.fileName(home)])
            click(findChild(item("excludedRows").itemAt(1), "excludedRemove"))
            compare(ScanSession.excludes, [home])
        }

        function test_emptyingTheTrash() {
            const trash = item("navTrash")
            const sheet = item("emptyTrashSheet")
            compare(ScanSession.trashCount, 0)
            verify(!item("navBadge", trash).visible)
            mouseClick(trash)
            verify(!sheet.opened && !sheet.visible) // nothing to empty

            testSupport.trashFiles(3)
            compare(item("navBadgeText", trash).text, "3")
            compare(item("navBadgeText", trash).color, OstrelTheme.warning)
            verify(!trash.active)
            mouseClick(trash)
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "sheetMessage").text,
                    "All 3 items in the Trash will be deleted permanently. This cannot be undone.")
            mouseClick(findChild(sheet.contentItem, "sheetCancel"))
            tryCompare(sheet, "visible", false)
            compare(testSupport.itemsInTrash(), 3)

            mouseClick(trash)
            tryCompare(sheet, "opened", true)
            mouseClick(findChild(sheet.contentItem, "emptyTrashConfirm"))
            verify(ScanSession.emptyingTrash)
            tryCompare(sheet, "visible", false)
            mouseClick(trash) // while it runs: ignored
            verify(!sheet.visible)
            verify(testSupport.waitForSession())
            compare(testSupport.itemsInTrash(), 0)
            compare(ScanSession.trashCount, 0)
            verify(!item("navBadge", trash).visible)
        }

        function test_kindLegendAndFirstLaunchLook() {
            const labels = []
            const grid = item("kindLegendGrid")
            for (let i = 0; i < grid.children.length; ++i) {
                const label = findChild(grid.children[i], "legendLabel")
                if (label)
                    labels.push(label.text)
            }
            compare(labels, ["Video", "Image", "Doc", "Dev", "Archive", "Other"])

            testSupport.clearMap()
            verify(!item("navBadge", item("navMap")).visible)
            compare(item("volumeName").text, "Macintosh HD")
            verify(item("volumeSize").text.endsWith(" APFS"))
            shoot("sidebar")
        }
    }
}
