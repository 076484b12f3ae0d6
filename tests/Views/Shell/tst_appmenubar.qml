// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 200
    height: 100

    ApplicationWindow {
        id: window
        width: 640
        height: 560
        visible: true
        color: OstrelTheme.bg
        menuBar: AppMenuBar { id: bar }

        TextField {
            id: field
            x: 20
            y: 20
            width: 300
        }
        Item {
            id: elsewhere
            y: 100
            width: 10
            height: 10
        }
    }

    TestCase {
        name: "AppMenuBar"
        when: windowShown

        function init() {
            window.requestActivate()
            tryVerify(() => window.active)
            ScanSession.criticalWarning = undefined
            // A protected folder: moving it to the Trash only raises the alert.
            ScanSession.focused = testSupport.makeNode("/etc", true)
            field.text = "alpha beta"
        }
        function cleanup() {
            ScanSession.criticalWarning = undefined
            ScanSession.focused = testSupport.makeNode("/etc", true)
        }
        function item(name) {
            return findChild(bar, name)
        }
        function shoot(name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            // The window's root item: the menu bar above the content.
            verify(testSupport.waitForPolish(window.contentItem))
            grabImage(window.contentItem.parent).save(path)
        }

        function test_commandKeysReachTheModelOutsideTextFields() {
            elsewhere.forceActiveFocus()
            const copies = testSupport.copiedTexts().length
            keyClick(Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier)
            compare(testSupport.copiedTexts().length, copies + 1)
            compare(testSupport.copiedTexts()[copies], "/etc")
            keyClick(Qt.Key_Backspace, Qt.ControlModifier)
            verify(ScanSession.criticalWarning.isValid)
            compare(ScanSession.criticalWarning.path, "/etc")
        }

        function test_textFieldsKeepTheirKeys() {
            field.forceActiveFocus()
            field.cursorPosition = field.length
            const copies = testSupport.copiedTexts().length
            keyClick(Qt.Key_Backspace, Qt.ControlModifier)
            compare(field.text, "alpha ")
            verify(!ScanSession.criticalWarning.isValid)
            keyClick(Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier)
            compare(testSupport.copiedTexts().length, copies)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(field.selectedText, "alpha ")
            compare(ScanSession.selected.length, 0)
        }

        function test_selectAllGoesToTheFieldWhileItHasTheFocus() {
            verify(testSupport.mapFixture() !== "")
            verify(item("command10").enabled) // Select All Visible
            verify(!item("command6").enabled) // Go Back at the top
            field.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(field.selectedText, field.text)
            compare(ScanSession.selected.length, 0)
            elsewhere.forceActiveFocus()
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(ScanSession.selected.length, ScanSession.current.childCount)
            ScanSession.selectNodes([], false)
            testSupport.clearMap()
            verify(!item("command10").enabled)
        }

        function test_menusShowTheCommandsAndTheirState() {
            compare(item("command0").text, "Search Files…")
            compare(item("command14").text, "Move Focused to Trash")
            compare(item("command14").shortcutText, "Ctrl+Backspace")
            verify(item("command0").enabled)
            verify(!item("command6").enabled) // Go Back without a map
            verify(!item("command12").enabled) // nothing to put back
            verify(item("command9").enabled) // Quick Look keeps its place
            mouseClick(bar.contentChildren[1])
            tryVerify(() => bar.menuAt(1).opened)
            shoot("menu-edit")
            bar.menuAt(1).dismiss()
            tryVerify(() => !bar.menuAt(1).visible)
        }
    }
}
