// SPDX-License-Identifier: MIT
// The context menu of a treemap tile: the canvas names its commands and runs them, on
// the tile the menu was opened on and never on the rest of the selection.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.Views

OstrelMenu {
    id: menu
    objectName: "treemapMenu"
    required property TreemapCanvas canvas
    property var node
    property var entries: []

    parent: canvas
    minimumWidth: 240

    Connections {
        target: menu.canvas
        function onMenuRequested(node, position) {
            menu.node = node
            menu.entries = menu.canvas.menuEntries(node)
            menu.popup(position)
        }
    }

    Instantiator {
        model: menu.entries
        delegate: OstrelMenuItem {
            required property var modelData
            text: modelData.text
            onTriggered: menu.canvas.runMenuCommand(modelData.command, menu.node)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }

    OstrelMenuSeparator {}
    OstrelMenuItem {
        text: "Move to Trash"
        destructive: true
        onTriggered: menu.canvas.runMenuCommand("trash", menu.node)
    }
}
