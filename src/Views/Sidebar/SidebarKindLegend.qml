// SPDX-License-Identifier: MIT
// "File Kinds": the six kind colours of the treemap's files, two to a row.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.Views

ColumnLayout {
    spacing: 6

    SidebarSectionHeader {
        Layout.fillWidth: true
        title: "File Kinds"
        symbol: "circle.grid.2x2"
        tint: OstrelTheme.muted
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: grid.implicitHeight + 16
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.02)

        GridLayout {
            id: grid
            objectName: "kindLegendGrid"
            anchors.fill: parent
            anchors.margins: 8
            columns: 2
            rowSpacing: 4
            columnSpacing: 8

            Repeater {
                model: [
                    { color: OstrelTheme.video, label: "Video" },
                    { color: OstrelTheme.image, label: "Image" },
                    { color: OstrelTheme.document, label: "Doc" },
                    { color: OstrelTheme.developer, label: "Dev" },
                    { color: OstrelTheme.archive, label: "Archive" },
                    { color: OstrelTheme.other, label: "Other" }
                ]
                delegate: RowLayout {
                    id: dot
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 10
                    spacing: 6
                    Rectangle {
                        implicitWidth: 7
                        implicitHeight: 7
                        radius: 3.5
                        color: dot.modelData.color
                    }
                    Text {
                        objectName: "legendLabel"
                        Layout.fillWidth: true
                        text: dot.modelData.label
                        color: OstrelTheme.muted
                        font.pixelSize: 10
                    }
                }
            }
        }
    }
}
