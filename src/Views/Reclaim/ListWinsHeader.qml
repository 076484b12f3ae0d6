// SPDX-License-Identifier: MIT
// The reclaim list's header: the icon, "Up to ~… reclaimable", Select All / Deselect, the
// move button while something is ticked, and Refresh.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: header
    required property ReclaimController controller

    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 8

        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 10
            color: Qt.rgba(OstrelTheme.success.r, OstrelTheme.success.g, OstrelTheme.success.b, 0.15)
            OstrelSymbol {
                anchors.centerIn: parent
                name: "sparkles"
                color: OstrelTheme.success
                size: 18
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            spacing: 2
            Text {
                objectName: "reclaimTitle"
                Layout.fillWidth: true
                text: header.controller.titleText
                color: OstrelTheme.ink
                font.pixelSize: 17
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: "Select items and move them to Trash. Nothing is deleted automatically."
                color: OstrelTheme.muted
                font.pixelSize: 11
                // One line whatever is beside it, so the header keeps its height when the
                // move button comes and goes.
                elide: Text.ElideRight
            }
        }
        OstrelPill {
            objectName: "reclaimToggle"
            text: header.controller.pickedCount > 0 ? "Deselect" : "Select All"
            active: header.controller.pickedCount > 0
            tint: OstrelTheme.accent
            onClicked: header.controller.toggleSelection()
        }
        OstrelPrimaryButton {
            objectName: "reclaimMove"
            visible: header.controller.pickedCount > 0
            enabled: !header.controller.moving
            Layout.fillWidth: false
            Layout.preferredWidth: 260
            text: header.controller.moveText
            onClicked: header.controller.trashSelected()
        }
        AbstractButton {
            id: refresh
            objectName: "reclaimRefresh"
            focusPolicy: Qt.TabFocus
            text: "Refresh"
            opacity: down ? 0.7 : 1.0
            onClicked: header.controller.load()
            contentItem: Row {
                spacing: 4
                OstrelSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.clockwise"
                    color: OstrelTheme.muted
                    size: 12
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: refresh.text
                    color: OstrelTheme.muted
                    font.pixelSize: 12
                }
            }
        }
    }
}
