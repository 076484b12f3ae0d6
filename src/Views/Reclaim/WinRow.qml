// SPDX-License-Identifier: MIT
// One candidate of the reclaim list: its tick box (or, on the Trash's row, "Empty Trash"),
// size, title with the CAUTION badge, and a one-line note. A click elsewhere on the row
// shows the path on the map (or in the file manager); the context menu offers the same
// and "Reveal in Finder".
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    objectName: "winRow"
    implicitHeight: layout.implicitHeight + 16
    radius: 8
    color: OstrelTheme.bg2

    MouseArea {
        id: area
        objectName: "winRowArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
            else
                row.controller.showOnMap(row.key)
        }
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        CheckBox {
            id: tick
            objectName: "winRowTick"
            visible: !row.trashAction
            checked: row.picked
            padding: 0
            implicitWidth: 14
            implicitHeight: 14
            onToggled: row.controller.setPicked(row.key, tick.checked)
            indicator: Rectangle {
                implicitWidth: 14
                implicitHeight: 14
                radius: 3
                color: tick.checked ? OstrelTheme.accent : OstrelTheme.bg3
                border.width: 1
                border.color: tick.checked ? OstrelTheme.accent : Qt.rgba(1, 1, 1, 0.18)
                Text {
                    anchors.centerIn: parent
                    visible: tick.checked
                    text: "✓"
                    color: "white"
                    font.pixelSize: 11
                    font.bold: true
                }
            }
            contentItem: Item {}
        }
        AbstractButton {
            id: empty
            objectName: "winRowEmptyTrash"
            visible: row.trashAction
            enabled: !row.controller.emptying
            text: "Empty Trash"
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            opacity: empty.down || !empty.enabled ? 0.7 : 1.0
            onClicked: row.emptyTrashAsked()
            contentItem: Text {
                text: empty.text
                color: "white"
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            background: Rectangle {
                radius: 6
                color: Qt.rgba(OstrelTheme.error.r, OstrelTheme.error.g, OstrelTheme.error.b, 0.85)
            }
        }
        Text {
            objectName: "winRowSize"
            Layout.preferredWidth: 84
            horizontalAlignment: Text.AlignRight
            text: row.sizeText
            color: OstrelTheme.ink
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            // The title takes what it needs, the badge sits right after it.
            Item {
                Layout.fillWidth: true
                implicitHeight: Math.max(titleText.implicitHeight, badge.implicitHeight)
                Text {
                    id: titleText
                    objectName: "winRowTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth,
                                    parent.width - (badge.visible ? badge.width + 6 : 0))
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
                    anchors.verticalCenter: parent.verticalCenter
                    width: cautionText.implicitWidth + 12
                    height: cautionText.implicitHeight + 2
                    implicitHeight: height
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(OstrelTheme.warning.r, OstrelTheme.warning.g,
                                          OstrelTheme.warning.b, 0.5)
                    Text {
                        id: cautionText
                        anchors.centerIn: parent
                        text: "CAUTION"
                        color: OstrelTheme.warning
                        font.pixelSize: 9
                        font.bold: true
                    }
                }
            }
            Text {
                objectName: "winRowNote"
                Layout.fillWidth: true
                text: row.note
                color: OstrelTheme.muted
                font.pixelSize: 11
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
    }

    ToolTip.visible: area.containsMouse && row.path !== ""
    ToolTip.delay: 700
    ToolTip.text: row.path

    ReclaimRowMenu {
        id: menu
        onShowOnMap: row.controller.showOnMap(row.key)
        onReveal: row.controller.reveal(row.key)
    }
}
