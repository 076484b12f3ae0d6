// SPDX-License-Identifier: MIT
// One process of the table, followed by a faint divider.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

ColumnLayout {
    id: row
    required property var modelData
    spacing: 0

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 5
        Layout.bottomMargin: 5
        NameText {
            objectName: "processName"
            text: row.modelData.name
            color: OstrelTheme.ink
            font.pixelSize: 12
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        Text {
            objectName: "processCpu"
            text: row.modelData.cpu
            color: OstrelTheme.accent
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.family: "monospace"
            horizontalAlignment: Text.AlignRight
            Layout.preferredWidth: 60
        }
        Text {
            objectName: "processMemory"
            text: row.modelData.memory
            color: OstrelTheme.secondary
            font.pixelSize: 12
            font.family: "monospace"
            horizontalAlignment: Text.AlignRight
            Layout.preferredWidth: 80
        }
    }
    Rectangle {
        color: Qt.rgba(1, 1, 1, 0.03)
        implicitHeight: 1
        Layout.fillWidth: true
    }
}
