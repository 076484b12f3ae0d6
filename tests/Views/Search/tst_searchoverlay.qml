// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

// The overlay over a pane-sized area; the search walks the test's own home folder.
Item {
    id: root
    width: 900
    height: 640

    Component {
        id: overlayComponent
        SearchOverlay {
            anchors.fill: parent
        }
    }

    TestCase {
        id: testCase
        name: "SearchOverlay"
        when: windowShown

        property string home

        function initTestCase() {
            home = testSupport.makeSearchTree()
        }

        function cleanup() {
            ScanSession.searchOpen = false
        }

        // Opens the overlay and gives its panel (the state of this opening).
        function open(overlay) {
            ScanSession.searchOpen = true
            const loader = findChild(overlay, "searchPanelLoader")
            tryVerify(() => loader.item !== null)
            verify(testSupport.waitForPolish(loader.item))
            return loader.item
        }

        // Saves a picture of the test's area when the run asks for pictures.
        function shoot(name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(root))
            let saved = false
            root.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }

        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function searchFor(panel, text) {
            type(text)
            keyClick(Qt.Key_Return)
            tryVerify(() => !panel.search.busy && panel.search.hits.length > 0)
            verify(testSupport.waitForPolish(panel))
        }

        function test_opensEmptyAndClosesWithEscapeOrTheBackdrop() {
            const overlay = createTemporaryObject(overlayComponent, root)
            verify(!overlay.visible)
            let panel = open(overlay)
            verify(overlay.visible)
            verify(findChild(panel, "searchField").activeFocus)
            verify(!findChild(panel, "searchResults").visible)
            verify(!findChild(panel, "searchNoResults").visible)
            compare(findChild(panel, "kindChip").text, "Any kind")
            compare(findChild(panel, "sizeChip").text, "Any size")
            compare(findChild(panel, "recencyChip").text, "Any time")

            type("rep")
            verify(findChild(panel, "searchNoResults").visible) // typed, not yet searched
            shoot("search-typed")
            compare(panel.search.hits.length, 0)
            keyClick(Qt.Key_Escape)
            verify(!ScanSession.searchOpen)
            verify(!overlay.visible)

            panel = open(overlay)
            compare(findChild(panel, "searchField").text, "")
            compare(panel.search.query, "")
            mouseClick(overlay, 10, 10) // the dimmed area above the panel
            verify(!ScanSession.searchOpen)
            open(overlay)
            mouseClick(findChild(overlay.children[0].item, "searchPanel"), 300, 20)
            verify(ScanSession.searchOpen) // a click on the panel leaves it open
        }

        function test_returnSearchesTheHomeFolder() {
            const overlay = createTemporaryObject(overlayComponent, root)
            const panel = open(overlay)
            searchFor(panel, "REPORT")
            const paths = panel.search.hits.map(hit => hit.path).sort()
            compare(paths, [home + "/Documents/Quarterly Report.pdf",
                            home + "/Documents/report-2024.txt", home + "/Reports"])
            const list = findChild(panel, "searchResults")
            compare(list.count, 3)
            verify(!findChild(panel, "searchNoResults").visible)
            shoot("search-results")
            // Shallow first: the folder, with the folder symbol; files show "doc".
            compare(findChild(list.itemAtIndex(0), "kindSymbol").name, "folder")
            compare(findChild(list.itemAtIndex(1), "kindSymbol").name, "doc")

            // Editing keeps the results until the next Return.
            keyClick(Qt.Key_Backspace)
            compare(list.count, 3)
            type("zzz")
            keyClick(Qt.Key_Return)
            tryVerify(() => !panel.search.busy && panel.search.hits.length === 0)
            verify(findChild(panel, "searchNoResults").visible)
        }

        function test_chipMenusSearchAtOnce() {
            const overlay = createTemporaryObject(overlayComponent, root)
            const panel = open(overlay)
            const chip = findChild(panel, "kindChip")
            // Its title as a tool tip, in the window's colours.
            mouseMove(chip, chip.width / 2, chip.height / 2)
            const tip = findChild(chip, "chipToolTip")
            tryVerify(() => tip.opened, 5000)
            compare(tip.contentItem.text, "Kind")
            compare(tip.background.color, OstrelTheme.bg3)
            mouseClick(chip)
            tryVerify(() => chip.menu.opened)
            verify(!tip.visible)
            compare(chip.menu.count, 8)
            compare(chip.menu.background.color, OstrelTheme.bg3)
            const path = testSupport.shotPath("search-chip-menu")
            if (path !== "") {
                waitForRendering(chip.menu.contentItem)
                grabImage(root.Window.contentItem).save(path)
            }
            mouseClick(chip.menu.itemAt(1)) // "Folder"
            compare(chip.text, "Folder")
            tryVerify(() => !panel.search.busy && panel.search.hits.length > 0)
            compare(panel.search.hits.map(hit => hit.path).sort(),
                    [home + "/Documents", home + "/Music", home + "/Reports"])

            const recency = findChild(panel, "recencyChip")
            mouseClick(recency)
            tryVerify(() => recency.menu.opened)
            mouseClick(recency.menu.itemAt(2)) // "30 days"
            compare(recency.text, "30 days")
            compare(panel.search.recency, "30 days")
        }

        // Space types into the focused field; once a row is clicked it previews that row.
        function test_spaceTypesInTheFieldAndPreviewsTheClickedRow() {
            const overlay = createTemporaryObject(overlayComponent, root)
            const panel = open(overlay)
            keyClick(Qt.Key_Space)
            compare(panel.search.query, " ")
            keyClick(Qt.Key_Backspace)
            searchFor(panel, "report")
            const previewed = QuickLook.path
            keyClick(Qt.Key_Space)
            compare(panel.search.query, "report ")
            compare(QuickLook.path, previewed)

            const list = findChild(panel, "searchResults")
            const third = list.itemAtIndex(2)
            mouseClick(third, 40, 10)
            compare(panel.search.selectedPath, third.hit.path)
            verify(findChild(third, "selectionBacking").visible)
            verify(!findChild(list.itemAtIndex(0), "selectionBacking").visible)
            keyClick(Qt.Key_Space)
            compare(QuickLook.path, third.hit.path)
            compare(panel.search.query, "report ")
        }

        function test_rowActions() {
            const overlay = createTemporaryObject(overlayComponent, root)
            const panel = open(overlay)
            searchFor(panel, "report-2024")
            const row = findChild(panel, "searchResults").itemAtIndex(0)
            const path = home + "/Documents/report-2024.txt"
            compare(row.hit.path, path)
            mouseClick(findChild(row, "quickLookButton"))
            compare(QuickLook.path, path)
            const revealed = testSupport.revealCount()
            mouseClick(findChild(row, "revealButton"))
            compare(testSupport.revealCount(), revealed + 1)
            mouseDoubleClickSequence(row, 40, 10)
            compare(testSupport.openedPaths().slice(-1), [path])

            mouseClick(row, 40, 10, Qt.RightButton)
            tryVerify(() => row.contextMenu.opened)
            const items = []
            for (let i = 0; i < row.contextMenu.count; ++i)
                items.push(row.contextMenu.itemAt(i).text)
            compare(items, ["Quick Look", "Copy Path", "Reveal in Finder", "Open in Terminal"])
            mouseClick(row.contextMenu.itemAt(1)) // "Copy Path"
            compare(testSupport.copiedTexts().slice(-1), [path])
            mouseClick(row, 40, 10, Qt.RightButton)
            tryVerify(() => row.contextMenu.opened)
            mouseClick(row.contextMenu.itemAt(2)) // "Reveal in Finder"
            compare(testSupport.revealCount(), revealed + 2)
        }
    }
}
