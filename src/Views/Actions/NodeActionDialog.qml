// SPDX-License-Identifier: MIT
// Everything that can be done with one node, shown while the session's `menuNode` holds
// one and titled with its name. Every choice acts on the node held when the dialog
// opened; any way of closing it clears `menuNode`. Mounted once by the main window.
pragma ComponentBehavior: Bound
import QtQuick
import Mervane.App
import Mervane.Views

ActionSheet {
    id: dialog
    // The node the choices act on, taken when the dialog opens.
    property var node: null

    heading: dialog.node && dialog.node.isValid ? dialog.node.name : "Item"

    function follow() {
        if (ScanSession.menuNode.isValid) {
            dialog.node = ScanSession.menuNode
            dialog.open()
        } else {
            dialog.close()
        }
    }
    Connections {
        target: ScanSession
        function onMenuNodeChanged() { dialog.follow() }
    }
    Component.onCompleted: dialog.follow()
    onClosed: ScanSession.menuNode = undefined

    ActionSheetButton {
        text: "Reveal in Finder"
        onClicked: { NodeActions.revealInFinder(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Open"
        onClicked: { NodeActions.open(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Quick Look"
        onClicked: { NodeActions.quickLook(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Copy Path"
        onClicked: { NodeActions.copyPath(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Open in Terminal"
        onClicked: { NodeActions.openTerminal(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Open in Editor"
        onClicked: { NodeActions.openInEditor(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Add to Cleanup Queue"
        onClicked: { ScanSession.addToQueue(dialog.node); dialog.close() }
    }
    ActionSheetButton {
        text: "Move to Trash"
        role: "destructive"
        onClicked: { ContentTrash.trash(dialog.node); dialog.close() }
    }
}
