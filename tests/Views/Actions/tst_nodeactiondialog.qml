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

    Component {
        id: sheetComponent
        ActionSheet {
            heading: "Empty Trash?"
            symbol: "trash"
            ActionSheetButton { text: "Empty Trash"; role: "destructive" }
        }
    }
    // Layouts of a sheet's message by words alone and by characters, for comparison.
    Text {
        id: byWords
        visible: false
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
    Text {
        id: byCharacters
        visible: false
        font.pixelSize: 12
        wrapMode: Text.WrapAnywhere
    }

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

        // Lines break between words; only a word longer than a line breaks inside.
        function test_messagesWrapAtWords() {
            const sheet = createTemporaryObject(sheetComponent, root)
            sheet.message = "All 12 items in the Trash will be deleted permanently. This cannot be undone."
            sheet.open()
            tryVerify(() => sheet.opened)
            const message = findChild(sheet.contentItem, "sheetMessage")
            const path = testSupport.shotPath("confirm-sheet")
            if (path !== "") grabImage(root.Window.contentItem).save(path)

            // Words of one length, so whole words leave each line short by most of a word.
            sheet.message = Array(10).fill("permanently").join(" ")
            waitForItemPolished(message.parent)
            compare(message.width, sheet.availableWidth)
            for (const layout of [byWords, byCharacters]) {
                layout.width = message.width
                layout.text = sheet.message
            }
            verify(byCharacters.lineCount < byWords.lineCount)
            compare(message.lineCount, byWords.lineCount)

            sheet.message = "/home/ann/" + "a".repeat(120)
            waitForItemPolished(message.parent)
            verify(message.lineCount > 1)
            verify(message.contentWidth <= message.width)
            sheet.close()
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
