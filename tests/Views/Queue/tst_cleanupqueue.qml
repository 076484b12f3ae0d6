// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

// The panel is made inside a visible root: a TestCase itself is never shown.
Item {
    id: root
    width: 500
    height: 420

    Component {
        id: panelComponent
        CleanupQueueView {}
    }

    TestCase {
        id: testCase
        name: "CleanupQueueView"
        when: windowShown

        function makePanel() {
            testSupport.fillQueue()
            ScanSession.queueMinimized = false
            const panel = createTemporaryObject(panelComponent, root)
            verify(panel)
            verify(testSupport.waitForPolish(panel))
            return panel
        }

        function test_countTotalAndRows() {
            const panel = makePanel()
            compare(findChild(panel, "queueCount").text, "3")
            compare(findChild(panel, "queueMove").text, "Move 3 to Trash · 6.0 KB")
            compare(findChild(panel, "queueRows").count, 3)
            compare(panel.height, 360)
            compare(panel.width, 420)
        }

        function test_chevronAndHeaderToggleMinimised() {
            const panel = makePanel()
            const symbol = findChild(panel, "queueChevronSymbol")
            compare(symbol.name, "chevron.down")
            mouseClick(findChild(panel, "queueChevron"))
            verify(ScanSession.queueMinimized)
            compare(symbol.name, "chevron.up")
            compare(panel.height, 44)
            verify(!findChild(panel, "queueRows").visible)
            compare(findChild(panel, "queueCount").text, "3")
            mouseClick(findChild(panel, "queueHeader"), 200, 20)
            verify(!ScanSession.queueMinimized)
            compare(panel.height, 360)
        }

        function test_removeKeepsOrderAndTheLastClosesThePanel() {
            const panel = makePanel()
            const list = findChild(panel, "queueRows")
            mouseClick(findChild(list.itemAtIndex(0), "queueRemove"))
            compare(ScanSession.queue.length, 2)
            compare(ScanSession.queue[0].name, "b.bin")
            compare(findChild(panel, "queueMove").text, "Move 2 to Trash · 5.0 KB")
            mouseClick(findChild(list.itemAtIndex(0), "queueRemove"))
            mouseClick(findChild(list.itemAtIndex(0), "queueRemove"))
            compare(ScanSession.queue.length, 0)
            verify(!ScanSession.queueOpen)
        }

        function test_clearMovesNothing() {
            const panel = makePanel()
            verify(ScanSession.queueOpen)
            const trashedBefore = testSupport.lastTrashedCount()
            mouseClick(findChild(panel, "queueClear"))
            compare(ScanSession.queue.length, 0)
            verify(!ScanSession.queueOpen)
            compare(testSupport.lastTrashedCount(), trashedBefore)
        }
    }
}
