// SPDX-License-Identifier: MIT
// One candidate of the reclaim list: its tick box (or, on the Trash's row, "Empty Trash"),
// size, title with the CAUTION badge, and a one-line note. A click elsewhere on the row
// shows the path on the map (or in the file manager); a right click asks for the list's
// context menu, and pointing at it asks for the list's tool tip of its path. Plain items
// only: a fast flick through thousands of rows makes a screen of these per frame.
pragma ComponentBehavior: Bound
import QtQuick
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property ReclaimController controller
    property string key: ""
    property string path: ""
    property string sizeText: ""
    property string title: ""
    property string note: ""
    property bool caution: false
    property bool trashAction: false
    property bool picked: false
    signal emptyTrashAsked()
    // A right click at `position`, in the row's coordinates.
    signal menuAsked(point position)
    // The pointer came onto the row (`inside`) or left it.
    signal pointed(bool inside)

    objectName: "winRow"
    implicitHeight: 16 + titleText.implicitHeight + 2 + noteText.implicitHeight
    radius: 8
    color: OstrelTheme.bg2

    MouseArea {
        id: area
        objectName: "winRowArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onContainsMouseChanged: row.pointed(area.containsMouse)
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                row.menuAsked(Qt.point(mouse.x, mouse.y))
            else
                row.controller.showOnMap(row.key)
        }
    }

    // The leading control: the tick box, or "Empty Trash" on the Trash's row.
    Rectangle {
        id: tick
        objectName: "winRowTick"
        visible: !row.trashAction
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        radius: 3
        color: row.picked ? OstrelTheme.accent : OstrelTheme.bg3
        border.width: 1
        border.color: row.picked ? OstrelTheme.accent : Qt.rgba(1, 1, 1, 0.18)
        Text {
            anchors.centerIn: parent
            visible: row.picked
            text: "✓"
            color: "white"
            font.pixelSize: 11
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            onClicked: row.controller.setPicked(row.key, !row.picked)
        }
    }
    Rectangle {
        id: empty
        objectName: "winRowEmptyTrash"
        visible: row.trashAction
        enabled: !row.controller.emptying
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: emptyText.implicitWidth + 16
        height: emptyText.implicitHeight + 8
        radius: 6
        color: Qt.rgba(OstrelTheme.error.r, OstrelTheme.error.g, OstrelTheme.error.b, 0.85)
        opacity: emptyArea.pressed || !empty.enabled ? 0.7 : 1.0
        Text {
            id: emptyText
            anchors.centerIn: parent
            text: "Empty Trash"
            color: "white"
            font.pixelSize: 11
            font.weight: Font.Medium
        }
        MouseArea {
            id: emptyArea
            anchors.fill: parent
            onClicked: row.emptyTrashAsked()
        }
    }

    Text {
        id: size
        objectName: "winRowSize"
        x: (row.trashAction ? empty.x + empty.width : tick.x + tick.width) + 10
        width: 84
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: row.sizeText
        color: OstrelTheme.ink
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    // The title takes what it needs, the badge sits right after it.
    Item {
        id: textBlock
        x: size.x + size.width + 10
        width: row.width - x - 10
        anchors.verticalCenter: parent.verticalCenter
        height: titleText.implicitHeight + 2 + noteText.implicitHeight
        NameText {
            id: titleText
            objectName: "winRowTitle"
            width: Math.min(implicitWidth, textBlock.width - (badge.visible ? badge.width + 6 : 0))
            text: row.title
            color: OstrelTheme.ink
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        Rectangle {
            id: badge
            objectName: "winRowCaution"
            visible: row.caution
            x: titleText.width + 6
            anchors.verticalCenter: titleText.verticalCenter
            width: cautionText.implicitWidth + 12
            height: cautionText.implicitHeight + 2
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(OstrelTheme.warning.r, OstrelTheme.warning.g, OstrelTheme.warning.b, 0.5)
            Text {
                id: cautionText
                anchors.centerIn: parent
                text: "CAUTION"
                color: OstrelTheme.warning
                font.pixelSize: 9
                font.bold: true
            }
        }
        NameText {
            id: noteText
            objectName: "winRowNote"
            y: titleText.implicitHeight + 2
            width: textBlock.width
            text: row.note
            color: OstrelTheme.muted
            font.pixelSize: 11
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
    }
}
