// SPDX-License-Identifier: MIT
// One leftover of the selected application: its size, name and path, and Reveal.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property var modelData
    required property AppsController controller

    implicitHeight: layout.implicitHeight + 16
    radius: 8
    color: OstrelTheme.bg2

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Text {
            Layout.preferredWidth: 92
            horizontalAlignment: Text.AlignRight
            text: Formats.bytes(row.modelData.size)
            color: OstrelTheme.accent
            font.family: "monospace"
            font.pixelSize: 12
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            NameText {
                Layout.fillWidth: true
                text: row.modelData.name
                color: OstrelTheme.ink
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            NameText {
                Layout.fillWidth: true
                text: row.modelData.path
                color: OstrelTheme.muted
                font.pixelSize: 11
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
        // A capsule chip, not active, in the accent tint.
        AbstractButton {
            id: reveal
            objectName: "leftoverReveal"
            focusPolicy: Qt.TabFocus
            text: "Reveal"
            leftPadding: 11
            rightPadding: 11
            topPadding: 5
            bottomPadding: 5
            opacity: down ? 0.8 : 1.0
            onClicked: NodeActions.revealInFinder(row.modelData.path)
            contentItem: Text {
                text: reveal.text
                color: OstrelTheme.ink
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.04)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)
            }
        }
    }
}
