// SPDX-License-Identifier: MIT
// The row of one search hit: kind symbol, name and path, size, and the QL and Reveal
// buttons. A click selects it in its SearchController (clicked follows), a double click
// opens it, a right click offers the context menu; the actions are the shared NodeActions.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property var hit
    required property SearchController search
    property bool selected: false
    signal clicked()
    property alias contextMenu: contextMenu

    implicitHeight: layout.implicitHeight + 16
    radius: 8
    color: Qt.rgba(OstrelTheme.bg3.r, OstrelTheme.bg3.g, OstrelTheme.bg3.b, 0.5)

    Rectangle {
        objectName: "selectionBacking"
        anchors.fill: parent
        radius: 8
        visible: row.selected
        color: Qt.rgba(OstrelTheme.accent.r, OstrelTheme.accent.g, OstrelTheme.accent.b, 0.18)
    }

    // Below the buttons, which take their own clicks.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                contextMenu.popup(mouse.x, mouse.y)
                return
            }
            row.search.selectedPath = row.hit.path
            row.clicked()
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton) NodeActions.open(row.hit.path)
        }
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        OstrelSymbol {
            objectName: "kindSymbol"
            name: row.hit.kind === "folder" ? "folder" : "doc"
            color: Formats.kindColor(row.hit.kind)
            size: 16
            Layout.preferredWidth: 18
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            NameText {
                objectName: "hitName"
                Layout.fillWidth: true
                text: row.hit.name
                color: OstrelTheme.ink
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            NameText {
                objectName: "hitPath"
                Layout.fillWidth: true
                text: row.hit.path
                color: OstrelTheme.muted
                font.pixelSize: 11
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
        Text {
            text: Formats.bytes(row.hit.size)
            color: OstrelTheme.muted
            font.pixelSize: 11
            font.family: "monospace"
        }
        OstrelPill {
            objectName: "quickLookButton"
            text: "QL"
            active: false
            tint: OstrelTheme.accent
            onClicked: NodeActions.quickLook(row.hit.path)
        }
        OstrelPill {
            objectName: "revealButton"
            text: "Reveal"
            active: false
            tint: OstrelTheme.accent
            onClicked: NodeActions.revealInFinder(row.hit.path)
        }
    }

    OstrelMenu {
        id: contextMenu
        OstrelMenuItem {
            text: "Quick Look"
            onTriggered: NodeActions.quickLook(row.hit.path)
        }
        OstrelMenuItem {
            text: "Copy Path"
            onTriggered: NodeActions.copyPath(row.hit.path)
        }
        OstrelMenuItem {
            text: "Reveal in Finder"
            onTriggered: NodeActions.revealInFinder(row.hit.path)
        }
        OstrelMenuItem {
            text: "Open in Terminal"
            onTriggered: NodeActions.openTerminal(row.hit.path)
        }
    }
}
