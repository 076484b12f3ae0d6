// SPDX-License-Identifier: MIT
// The context menu of a treemap tile: the canvas names its commands and runs them, on
// the tile the menu was opened on and never on the rest of the selection.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.Views

Menu {
    id: menu
    objectName: "treemapMenu"
    required property TreemapCanvas canvas
    property var node
    property var entries: []

    parent: canvas
    padding: 5
    background: Rectangle {
        implicitWidth: 240
        radius: 8
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }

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
        delegate: TreemapMenuItem {
            required property var modelData
            text: modelData.text
            onTriggered: menu.canvas.runMenuCommand(modelData.command, menu.node)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }

    MenuSeparator {
        contentItem: Rectangle {
            implicitHeight: 1
            color: Qt.rgba(1, 1, 1, 0.1)
        }
    }
    TreemapMenuItem {
        text: "Move to Trash"
        destructive: true
        onTriggered: menu.canvas.runMenuCommand("trash", menu.node)
    }
}
