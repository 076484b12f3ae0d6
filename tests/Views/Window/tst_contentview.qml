// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 1280
    height: 820

    // Stands for the session's disk refresh, the access controller and the screenshot
    // watcher at once, recording the hooks' calls in order.
    QtObject {
        id: recorder
        property var calls: []
        property bool showGate: false
        function refreshDisk() { recorder.calls.push("refreshDisk") }
        function refresh() { recorder.calls.push("refresh") }
        function startIfAllowed() { recorder.calls.push("startIfAllowed") }
    }
    // Stands for Qt.application.
    QtObject {
        id: fakeApplication
        property int state: Qt.ApplicationInactive
    }

    Component {
        id: contentComponent
        ContentView {
            anchors.fill: parent
            diskFigures: recorder
            access: recorder
            screenshots: recorder
            application: fakeApplication
        }
    }
    Component {
        id: hiddenWindow
        Window {
            property alias content: content
            width: 1100
            height: 680
            ContentView {
                id: content
                anchors.fill: parent
                diskFigures: recorder
                access: recorder
                screenshots: recorder
                application: fakeApplication
            }
        }
    }
    Component {
        id: box
        Item {}
    }
    // As the main window makes it: a loader that holds the keys, filled only once the
    // window is on screen.
    Component {
        id: likeMain
        Loader {
            anchors.fill: parent
            focus: true
            active: false
            sourceComponent: ContentView {
                focus: true
                diskFigures: recorder
                access: recorder
                screenshots: recorder
                application: fakeApplication
            }
        }
    }

    TestCase {
        name: "ContentView"
        when: windowShown

        function init() {
            recorder.calls = []
            recorder.showGate = false
            fakeApplication.state = Qt.ApplicationInactive
        }

        function cleanup() {
            ScanSession.searchOpen = false
            ScanSession.aiOpen = false
            ScanSession.ocrOpen = false
            ScanSession.clearQueue()
            ScanSession.pane = "map"
            ScanSession.vizMode = "treemap"
            QuickLook.close()
            testSupport.waitForIdle()
        }

        function makeContent(width, height) {
            const frame = createTemporaryObject(box, root, {width: width || root.width,
                                                            height: height || root.height})
            const content = createTemporaryObject(contentComponent, frame)
            verify(content)
            verify(testSupport.waitForPolish(content))
            return content
        }

        // Every item below `item` (itself included) whose objectName is `name`, in tree order.
        function named(item, name) {
            let found = item.objectName === name ? [item] : []
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(named(item.children[i], name))
            return found
        }

        function only(item, name) {
            const found = named(item, name).filter(each => each.visible)
            compare(found.length, 1, name)
            return found[0]
        }

        function rectIn(item, content) {
            const corner = item.mapToItem(content, 0, 0)
            return Qt.rect(corner.x, corner.y, item.width, item.height)
        }

        function test_layersStackInOrder() {
            const content = makeContent()
            testSupport.fillQueue()
            ScanSession.flash("Layer order")
            tryVerify(() => named(content, "toastLayer")[0].visible) // it fades in
            ScanSession.searchOpen = true
            recorder.showGate = true
            ScanSession.aiOpen = true
            ScanSession.ocrOpen = true
            const layers = ["mainRow", "queueLayer", "toastLayer", "gateLayer",
                            "assistantLayer", "inboxLayer"]
            let previous = -1
            for (const name of layers) {
                const layer = only(content, name)
                const index = Array.prototype.indexOf.call(content.children, layer)
                verify(index > previous, name + " lies over the one before")
                previous = index
                if (name.endsWith("Layer") && name !== "toastLayer")
                    verify(layer.item, name + " is made while its flag holds")
            }

            // The search covers the pane area alone: not the bars, not the sidebar.
            const search = rectIn(only(content, "searchLayer"), content)
            const paneArea = rectIn(only(content, "paneArea"), content)
            compare([search.x, search.y, search.width, search.height],
                    [261, 48, content.width - 261, content.height - 48])
            compare([paneArea.x, paneArea.y, paneArea.width, paneArea.height],
                    [search.x, search.y, search.width, search.height])

            // Each layer goes with its flag.
            ScanSession.ocrOpen = false
            ScanSession.aiOpen = false
            recorder.showGate = false
            ScanSession.searchOpen = false
            for (const name of ["inboxLayer", "assistantLayer", "gateLayer", "searchLayer"])
                verify(!only(content, name).item, name + " is gone with its flag")
        }

        function test_searchLeavesTheBarsUsable() {
            const content = makeContent()
            ScanSession.searchOpen = true
            mouseClick(only(content, "appsPill"))
            compare(ScanSession.pane, "apps")
            verify(ScanSession.searchOpen)
            verify(only(content, "searchLayer").item)
        }

        function test_clicksPassThroughTheToast() {
            // Narrow enough that the centred message lies over the queue panel's buttons.
            const content = makeContent(600, 500)
            testSupport.fillQueue()
            ScanSession.flash("A message wide enough to lie over the cleanup queue's main button")
            const capsule = named(content, "toastCapsule")[0]
            tryCompare(capsule, "opacity", 1)
            const move = only(content, "queueMove")
            const target = () => move.mapToItem(content, move.width / 2, move.height / 2)
            // The capsule slides in: wait until it has come to rest over the button.
            tryVerify(() => {
                const t = target()
                const toast = rectIn(capsule, content)
                return t.x > toast.x && t.x < toast.x + toast.width &&
                       t.y > toast.y && t.y < toast.y + toast.height
            }, 5000, "the message covers the button")
            const point = target()
            mouseClick(content, point.x, point.y)
            // The queued paths do not exist: the move fails and says so.
            tryVerify(() => String(ScanSession.toast).startsWith("Could not move 3 items"))
        }

        function test_emptyMessageShowsTheBoltAlone() {
            const content = makeContent()
            const capsule = named(content, "toastCapsule")[0]
            ScanSession.flash("")
            tryCompare(capsule, "opacity", 1)
            verify(only(content, "toastBolt").visible)
            verify(!named(content, "toastText")[0].visible)
            tryCompare(capsule, "width", 11 + 28)
            ScanSession.flash("Copied 1 path")
            tryVerify(() => named(content, "toastText")[0].visible)
            tryVerify(() => capsule.width > 11 + 28 + 8)
        }

        function test_breadcrumbs_data() {
            return [
                {tag: "root", levels: 1},
                {tag: "one folder down", levels: 2},
                {tag: "two folders down", levels: 3},
            ]
        }

        function test_breadcrumbs(data) {
            const content = makeContent()
            verify(testSupport.showLevels(data.levels))
            const bar = named(content, "breadcrumbs")[0]
            compare(bar.visible, data.levels > 1)
            compare(named(content, "backButton")[0].visible, data.levels > 1)
            // With no bar the sidebar row starts right under the title bar.
            compare(rectIn(only(content, "mainRow"), content).y, data.levels > 1 ? 48 + 36 : 48)
            if (data.levels === 1) return

            const crumbs = named(bar, "crumb")
            compare(crumbs.length, data.levels)
            compare(named(bar, "crumbChevron").filter(each => each.visible).length, data.levels - 1)
            const expected = ["internaldrive", "folder", "folder"].slice(0, data.levels)
            compare(crumbs.map(each => named(each, "crumbSymbol")[0].name), expected)
            compare(crumbs.map(each => each.last), expected.map((_, i) => i === data.levels - 1))
            compare(crumbs.slice(1).map(each => each.text), ["Docs", "Deep"].slice(0, data.levels - 1))

            // The last crumb changes nothing; the first goes back to the root.
            mouseClick(crumbs[data.levels - 1])
            compare(ScanSession.stack.length, data.levels)
            mouseClick(crumbs[0])
            compare(ScanSession.stack.length, 1)
            verify(!bar.visible)
            verify(!named(content, "backButton")[0].visible)
        }

        function test_backInEveryPane_data() {
            return [{tag: "map", pane: "map"}, {tag: "apps", pane: "apps"},
                    {tag: "monitor", pane: "monitor"}]
        }

        function test_backInEveryPane(data) {
            const content = makeContent()
            verify(testSupport.showLevels(3))
            ScanSession.pane = data.pane
            compare(named(content, "breadcrumbs")[0].visible, data.pane === "map")
            compare(ScanSession.stack.length, 3)
            mouseClick(only(content, "backButton"))
            compare(ScanSession.stack.length, 2)
            compare(ScanSession.pane, data.pane)
        }

        function test_exactlyOnePanePillIsActive() {
            const content = makeContent()
            const pills = {map: "mapPill", apps: "appsPill", monitor: "pulsePill"}
            for (const pane of ["apps", "monitor", "map"]) {
                mouseClick(only(content, pills[pane]))
                compare(ScanSession.pane, pane)
                const active = Object.keys(pills).filter(each => only(content, pills[each]).active)
                compare(active, [pane])
            }
        }

        function test_overlayButtonsOpenTheirOverlays() {
            const content = makeContent()
            mouseClick(only(content, "assistantButton"))
            verify(ScanSession.aiOpen)
            verify(only(content, "assistantButton").active)
            verify(only(content, "assistantLayer").item)
            ScanSession.aiOpen = false
            mouseClick(only(content, "screenshotButton"))
            verify(ScanSession.ocrOpen)
            verify(only(content, "screenshotButton").active)
            verify(only(content, "inboxLayer").item)
            ScanSession.ocrOpen = false
            mouseClick(only(content, "searchField"))
            verify(ScanSession.searchOpen)
        }

        // Return right after opening the assistant asks the question in its field.
        function test_theAssistantTakesTheKeysAsItOpens() {
            aiFixture.restart()
            aiFixture.answerText("Clear ~/.cache/pip: 2.1 GB.")
            const content = makeContent()
            only(content, "pane").forceActiveFocus()
            mouseClick(only(content, "assistantButton"))
            keyClick(Qt.Key_Return)
            tryVerify(() => aiFixture.requests() === 1)
            verify(aiFixture.question(0).endsWith("What can I safely delete?"))
        }

        // The title bar's tool tips in the window's colours.
        function test_toolTipsAreDark() {
            const content = makeContent()
            const button = only(content, "screenshotButton")
            mouseMove(button, button.width / 2, button.height / 2)
            const tip = findChild(button, "toolTip")
            verify(tip)
            tryVerify(() => tip.opened, 5000)
            compare(tip.contentItem.text, "Screenshot OCR")
            compare(tip.contentItem.color, OstrelTheme.ink)
            compare(tip.background.color, OstrelTheme.bg3)
            const path = testSupport.shotPath("tooltip-titlebar")
            if (path !== "") {
                waitForRendering(content)
                grabImage(root.Window.contentItem).save(path)
            }
            mouseMove(content, 10, content.height - 10)
            tryVerify(() => !tip.visible)
        }

        function test_eachVisitToPulseMakesANewPane() {
            const content = makeContent()
            const pane = only(content, "pane")
            ScanSession.pane = "monitor"
            verify(pane.item.monitor, "the monitor pane")
            pane.item.objectName = "firstPulse"
            ScanSession.pane = "map"
            compare(pane.item.objectName, "diskMapView")
            ScanSession.pane = "monitor"
            verify(pane.item.monitor)
            verify(pane.item.objectName !== "firstPulse")
        }

        function test_appearingRefreshesInOrderEachTimeTheWindowIsShown() {
            makeContent()
            compare(recorder.calls, ["refreshDisk", "refresh", "startIfAllowed"])

            recorder.calls = []
            const window = createTemporaryObject(hiddenWindow, root)
            compare(recorder.calls, [])
            window.show()
            tryCompare(recorder, "calls", ["refreshDisk", "refresh", "startIfAllowed"])
            window.hide()
            window.show()
            tryCompare(recorder, "calls", ["refreshDisk", "refresh", "startIfAllowed",
                                           "refreshDisk", "refresh", "startIfAllowed"])
        }

        function test_becomingActiveProbesAccessThenRefreshes() {
            makeContent()
            recorder.calls = []
            fakeApplication.state = Qt.ApplicationActive
            fakeApplication.state = Qt.ApplicationInactive
            fakeApplication.state = Qt.ApplicationActive
            compare(recorder.calls, ["refresh", "refreshDisk", "refresh", "refreshDisk"])
        }

        function test_quickSearchOpensOverThePaneShown() {
            const content = makeContent()
            ScanSession.pane = "apps"
            GlobalHotKey.quickSearch()
            verify(ScanSession.searchOpen)
            compare(ScanSession.pane, "apps")
            verify(only(content, "searchLayer").item)
            GlobalHotKey.quickSearch()
            verify(ScanSession.searchOpen)
        }

        // The treemap canvas on screen, once laid out.
        function canvasOf(content) {
            let canvas = null
            tryVerify(() => (canvas = named(content, "canvasLoader")[0]?.item ?? null) !== null
                            && canvas.width > 0)
            return canvas
        }

        function test_spaceBarPreviewsAfterEachRoute_data() {
            return [{tag: "start"}, {tag: "back"}, {tag: "crumb"}, {tag: "pane pill"},
                    {tag: "queue clear"}, {tag: "search closed"}, {tag: "list refresh"}]
        }

        function test_spaceBarPreviewsAfterEachRoute(data) {
            verify(testSupport.showLevels(3)) // a map restored at launch
            const main = createTemporaryObject(likeMain, root)
            verify(testSupport.waitForPolish(main))
            main.active = true
            const content = main.item
            verify(testSupport.waitForPolish(content))
            // Pointing at the middle of the map focuses the tile there.
            const pointAtTheMap = () => {
                const canvas = canvasOf(content)
                const middle = canvas.mapToItem(root, canvas.width / 2, canvas.height / 2)
                mouseMove(root, middle.x, middle.y)
                verify(ScanSession.focused.isValid)
            }

            if (data.tag === "back") {
                mouseClick(only(content, "backButton"))
            } else if (data.tag === "crumb") {
                mouseClick(named(content, "crumb")[1])
            } else if (data.tag === "pane pill") {
                // Away with the title bar's pill, back with the sidebar.
                mouseClick(only(content, "pulsePill"))
                compare(ScanSession.pane, "monitor")
                mouseClick(only(content, "navMap"))
            } else if (data.tag === "queue clear") {
                testSupport.fillQueue()
                verify(testSupport.waitForPolish(content))
                mouseClick(only(content, "queueClear"))
                verify(!ScanSession.queueOpen)
            } else if (data.tag === "search closed") {
                ScanSession.searchOpen = true
                verify(testSupport.waitForPolish(content))
                keyClick(Qt.Key_Escape)
                verify(!ScanSession.searchOpen)
            } else if (data.tag === "list refresh") {
                // The reclaim list shows no map: a tile is pointed at before.
                pointAtTheMap()
                ScanSession.vizMode = "list"
                verify(testSupport.waitForPolish(content))
                mouseClick(only(content, "reclaimRefresh"))
            }
            const depth = ScanSession.stack.length
            compare(depth, data.tag === "back" || data.tag === "crumb" ? 2 : 3)
            compare(ScanSession.pane, "map")

            if (data.tag !== "list refresh")
                pointAtTheMap()
            keyClick(Qt.Key_Space)
            verify(QuickLook.open, "the space bar previews")
            compare(QuickLook.path, ScanSession.focused.path)
            // The key pressed nothing else.
            compare(ScanSession.stack.length, depth)
            compare(ScanSession.pane, "map")
        }

        function test_searchBackdropTakesThePointer() {
            verify(testSupport.showLevels(1))
            const content = makeContent()
            const canvas = canvasOf(content)
            // Two points of the map below the search panel, on different tiles.
            const left = canvas.mapToItem(content, 30, canvas.height - 30)
            const right = canvas.mapToItem(content, canvas.width - 30, canvas.height - 30)
            mouseMove(content, right.x, right.y)
            const under = ScanSession.focused.path
            mouseMove(content, left.x, left.y)
            const first = ScanSession.focused.path
            verify(first !== under, "two tiles")
            verify(canvas.tooltipShown)

            ScanSession.searchOpen = true
            verify(testSupport.waitForPolish(content))
            mouseMove(content, right.x, right.y)
            mouseMove(content, right.x - 6, right.y - 4)
            compare(ScanSession.focused.path, first)
            verify(!canvas.tooltipShown, "no tooltip under the backdrop")
            compare(canvas.hoverPath, "")

            ScanSession.searchOpen = false
            mouseMove(content, right.x, right.y)
            compare(ScanSession.focused.path, under)
        }

        function test_wholeWindowPicture() {
            const path = testSupport.shotPath("main-window")
            if (path === "") skip("no picture asked for")
            const content = makeContent()
            verify(testSupport.showLevels(3))
            testSupport.fillQueue()
            ScanSession.flash("Queued 3 items")
            verify(testSupport.waitForPolish(content))
            wait(400)
            grabImage(content).save(path)

            ScanSession.pane = "apps"
            ScanSession.searchOpen = true
            verify(testSupport.waitForPolish(content))
            wait(400)
            grabImage(content).save(testSupport.shotPath("main-window-search"))
        }
    }
}
