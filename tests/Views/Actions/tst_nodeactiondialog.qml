// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Rectangle {
    id: root
    width: 640
    height: 560
    color: OstrelTheme.bg

    NodeActionDialog { id: dialog }
    ProtectedLocationAlert { id: alert }

    TestCase {
        name: "NodeActionDialog"
        when: windowShown

        function cleanup() {
            ScanSession.menuNode = undefined
            ScanSession.criticalWarning = undefined
            tryVerify(() => !dialog.visible && !alert.visible)
        }

        function choiceTexts(sheet) {
            const column = findChild(sheet.contentItem, "sheetChoices")
            const texts = []
            for (let i = 0; i < column.children.length; ++i)
                texts.push(column.children[i].text)
            texts.push(findChild(sheet.contentItem, "sheetCancel").text)
            return texts
        }

        function choice(sheet, text) {
            const column = findChild(sheet.contentItem, "sheetChoices")
            for (let i = 0; i < column.children.length; ++i)
                if (column.children[i].text === text) return column.children[i]
            return findChild(sheet.contentItem, "sheetCancel")
        }

        function test_titleAndChoicesInOrder() {
            ScanSession.menuNode = testSupport.makeNode("/data/projects/Report Final.pdf", false)
            tryVerify(() => dialog.opened)
            compare(findChild(dialog.contentItem, "sheetHeading").text, "Report Final.pdf")
            compare(choiceTexts(dialog), ["Reveal in Finder", "Open", "Quick Look", "Copy Path",
                                          "Open in Terminal", "Open in Editor", "Add to Cleanup Queue",
                                          "Move to Trash", "Cancel"])
            compare(choice(dialog, "Move to Trash").role, "destructive")
            const path = testSupport.shotPath("node-action-dialog")
            if (path !== "") grabImage(root.Window.contentItem).save(path)
        }

        function test_escapeAndCancelClearTheNode() {
            ScanSession.menuNode = testSupport.makeNode("/data/a.bin", false)
            tryVerify(() => dialog.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            verify(!ScanSession.menuNode.isValid)

            ScanSession.menuNode = testSupport.makeNode("/data/b.bin", false)
            tryVerify(() => dialog.opened)
            mouseClick(choice(dialog, "Cancel"))
            tryVerify(() => !dialog.visible)
            verify(!ScanSession.menuNode.isValid)
        }

        function test_copyPathCopiesTheHeldNode() {
            const before = testSupport.copiedTexts().length
            ScanSession.menuNode = testSupport.makeNode("/data/c d.bin", false)
            tryVerify(() => dialog.opened)
            mouseClick(choice(dialog, "Copy Path"))
            tryVerify(() => !dialog.visible)
            compare(testSupport.copiedTexts().slice(before), ["/data/c d.bin"])
            verify(!ScanSession.menuNode.isValid)
        }

        function test_aProtectedNodeTurnsTheDialogIntoTheAlert() {
            const home = testSupport.homePath()
            ScanSession.menuNode = testSupport.makeNode(home, true)
            tryVerify(() => dialog.opened)
            mouseClick(choice(dialog, "Move to Trash"))
            tryVerify(() => alert.opened && !dialog.visible)
            verify(!ScanSession.menuNode.isValid)
            compare(findChild(alert.contentItem, "sheetHeading").text, "Protected location")
            compare(findChild(alert.contentItem, "sheetMessage").text, "Your home folder\n\n" + home)
            compare(choiceTexts(alert), ["Move to Trash", "Cancel"])
            const path = testSupport.shotPath("protected-location-alert")
            if (path !== "") grabImage(root.Window.contentItem).save(path)

            mouseClick(choice(alert, "Cancel"))
            tryVerify(() => !alert.visible)
            verify(!ScanSession.criticalWarning.isValid)
            verify(testSupport.exists(home))
        }
    }
}
