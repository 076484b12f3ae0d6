// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 900
    height: 640

    Component {
        id: viewComponent
        ListWinsView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ListWinsView"
        when: windowShown

        function makeView(snapshots, withPlaces) {
            const view = createTemporaryObject(viewComponent, root,
                                               { controller: reclaimFixture.controller(snapshots, withPlaces) })
            verify(view)
            tryVerify(() => !view.controller.loading, 20000)
            verify(testSupport.waitForPolish(view))
            return view
        }
        function lines(view) {
            const rows = view.controller.rows
            const all = []
            for (let i = 0; i < rows.count; ++i)
                all.push(rows.get(i))
            return all
        }
        function titlesOf(view, kind) {
            return lines(view).filter(line => line.kind === kind).map(line => line.title)
        }
        // The delegate of the line at `index`, scrolled into view.
        function lineItem(view, index) {
            const body = findChild(view, "reclaimBody")
            body.positionViewAtIndex(index, ListView.Contain)
            let item = null
            tryVerify(() => (item = body.itemAtIndex(index)) !== null)
            verify(testSupport.waitForPolish(body))
            return item
        }
        function indexOf(view, title) {
            return lines(view).findIndex(line => line.title === title)
        }
        function header(view, name) {
            return findChild(view, name)
        }
        // Saves a picture of the view when the run asks for pictures.
        function shoot(item, name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(item))
            grabImage(item).save(path)
        }

        function test_sectionsInOrder() {
            const view = makeView(0, true)
            compare(titlesOf(view, "section"), ["Caches & developer junk", "In this scan",
                                                "Large files unused 30+ days", "Empty folders"])
            compare(titlesOf(view, "group"), ["Gradle project caches", "Python bytecode",
                                              "Zig artifacts"])
            const all = lines(view)
            const python = indexOf(view, "Python bytecode")
            compare(all[python + 1].path, reclaimFixture.projectPath() + "/app/__pycache__")
            compare(all[python + 2].path, reclaimFixture.projectPath() + "/lib/__pycache__")
            compare(all.filter(line => line.kind === "row"
                               && line.path.startsWith(reclaimFixture.projectPath() + "/empty/")).length, 40)
            const iso = all.find(line => line.title === "ubuntu-22.04-desktop-amd64.iso")
            verify(iso.caution)
            compare(iso.note, iso.path)
            const empty = all[all.length - 1]
            compare(empty.sizeText, "0 B")
            compare(empty.note, empty.path)
            verify(!all.some(line => line.kind === "snapshot"))

            // The Trash's row has "Empty Trash" in place of a tick; caution shows its badge.
            const trash = lineItem(view, indexOf(view, "Trash"))
            verify(findChild(trash, "winRowEmptyTrash").visible)
            verify(!findChild(trash, "winRowTick").visible)
            verify(!findChild(trash, "winRowCaution").visible)
            verify(findChild(lineItem(view, indexOf(view, "Hugging Face models")), "winRowCaution").visible)

            // Select All picks all 120 empty folders, beyond the 40 shown.
            mouseClick(header(view, "reclaimToggle"))
            compare(view.controller.pickedCount, 3 + 4 + 1 + 120)
            compare(header(view, "reclaimToggle").text, "Deselect")
        }

        function test_nothingFoundAndSnapshots() {
            const none = makeView(1, false)
            compare(titlesOf(none, "none"), ["No known caches found."])
            compare(lines(none)[0].title, "Caches & developer junk")
            const one = lines(none)
            compare(one[one.length - 1].kind, "snapshot")
            compare(one[one.length - 1].title, "1 Time Machine local snapshot")
            const row = lineItem(none, one.length - 1)
            compare(findChild(row, "snapshotText").text, "1 Time Machine local snapshot")
            compare(findChild(row, "snapshotThin").text, "Thin snapshots")

            const two = lines(makeView(2, false))
            compare(two[two.length - 1].title, "2 Time Machine local snapshots")
        }

        function test_tickMoveAndBanners() {
            const view = makeView(0, true)
            compare(header(view, "reclaimTitle").text, "Up to ~12.5 GB reclaimable")
            verify(!header(view, "reclaimMove").visible)
            compare(header(view, "reclaimToggle").text, "Select All")

            mouseClick(findChild(lineItem(view, indexOf(view, "npm cache")), "winRowTick"))
            compare(view.controller.pickedCount, 1)
            tryVerify(() => header(view, "reclaimMove").visible)
            compare(header(view, "reclaimMove").text, "Move 1 to Trash · 870.4 MB")
            // Nothing of the fixture exists: the move fails and says so.
            mouseClick(header(view, "reclaimMove"))
            tryCompare(findChild(view, "reclaimError"), "message", "1 item(s) couldn't be moved to Trash.", 10000)
            tryVerify(() => !view.controller.loading)
            verify(!findChild(view, "reclaimFreed").visible)
            compare(view.controller.pickedCount, 0)
        }

        function test_emptyTrashAsksFirst() {
            const view = makeView(0, true)
            mouseClick(findChild(lineItem(view, indexOf(view, "Trash")), "winRowEmptyTrash"))
            let sheet = null
            tryVerify(() => (sheet = findChild(view, "reclaimConfirmEmpty")) !== null && sheet.opened)
            mouseClick(findChild(sheet.contentItem, "sheetCancel"))
            tryVerify(() => !sheet.visible)
            verify(!reclaimFixture.emptied())

            mouseClick(findChild(lineItem(view, indexOf(view, "Trash")), "winRowEmptyTrash"))
            tryVerify(() => sheet.opened)
            shoot(root.Window.contentItem, "reclaim-empty-trash")
            mouseClick(findChild(sheet.contentItem, "reclaimConfirmEmptyButton"))
            tryCompare(findChild(view, "reclaimFreed"), "message", "Emptied Trash — freed ~1.2 GB.", 10000)
            verify(reclaimFixture.emptied())

            tryVerify(() => !view.controller.loading)
            mouseClick(findChild(lineItem(view, indexOf(view, "Hugging Face models")), "winRowTick"))
            mouseClick(findChild(lineItem(view, indexOf(view, "npm cache")), "winRowTick"))
            const body = findChild(view, "reclaimBody")
            body.positionViewAtBeginning()
            shoot(view, "reclaim-list")
            body.positionViewAtIndex(indexOf(view, "In this scan"), ListView.Beginning)
            shoot(view, "reclaim-list-scan")
            body.positionViewAtEnd()
            shoot(view, "reclaim-list-end")
        }

        function test_clicksShowOnMapOrReveal() {
            const view = makeView(0, true)
            // The Trash is never in a scan: it is revealed instead.
            const trash = lineItem(view, indexOf(view, "Trash"))
            mouseClick(trash, trash.width - 40, trash.height / 2)
            compare(reclaimFixture.revealed().pop(), "/home/reclaim-fixture/.local/share/Trash")
            // The path as a tool tip, in the window's colours.
            const pip = lineItem(view, indexOf(view, "pip cache"))
            mouseMove(pip, pip.width - 40, pip.height / 2)
            const tip = findChild(view, "reclaimPathTip")
            tryVerify(() => tip.opened, 5000)
            compare(tip.contentItem.text, "/home/reclaim-fixture/.cache/pip")
            compare(tip.background.color, OstrelTheme.bg3)
            shoot(root.Window.contentItem, "reclaim-row-tooltip")
            mouseMove(view, 5, 5)
            tryVerify(() => !tip.visible)
            // The context menu: "Show on map", then "Reveal in Finder".
            mouseClick(pip, pip.width - 40, pip.height / 2, Qt.RightButton)
            let menu = null
            tryVerify(() => (menu = findChild(view, "reclaimRowMenu")) !== null && menu.opened)
            compare(menu.count, 2)
            compare(menu.itemAt(0).text, "Show on map")
            compare(menu.itemAt(1).text, "Reveal in Finder")
            compare(menu.background.color, OstrelTheme.bg3)
            shoot(root.Window.contentItem, "reclaim-row-menu")
            mouseClick(menu.itemAt(1))
            compare(reclaimFixture.revealed().pop(), "/home/reclaim-fixture/.cache/pip")
            tryVerify(() => !menu.visible)

            const zig = lineItem(view, indexOf(view, "zig-cache"))
            mouseClick(zig, zig.width - 40, zig.height / 2)
            compare(reclaimFixture.vizMode(), "treemap")
        }
    }
}
