// SPDX-License-Identifier: MIT
// The process box: the busiest processes of the last sample with their CPU share and
// resident memory, on the card look.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: box
    required property PulseMonitor monitor
    implicitHeight: content.implicitHeight + 28

    OstrelCardModifier {
        anchors.fill: parent
        strokeOpacity: 0.08
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 10

        RowLayout {
            spacing: 6
            Layout.fillWidth: true
            OstrelSymbol {
                name: "list.bullet"
                color: OstrelTheme.ink
                size: 12
            }
            Text {
                text: "Top Resource Processes"
                color: OstrelTheme.ink
                font.pixelSize: 12
                font.bold: true
                Layout.fillWidth: true
            }
            Text {
                objectName: "processCount"
                text: box.monitor.processCount
                color: OstrelTheme.muted
                font.pixelSize: 10
                font.family: "monospace"
            }
        }

        Text {
            objectName: "noProcesses"
            visible: rows.count === 0
            text: "No process sample yet."
            color: OstrelTheme.muted
            font.pixelSize: 12
        }

        ColumnLayout {
            visible: rows.count > 0
            spacing: 0
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                PulseTableText {
                    text: "Process Name"
                    Layout.fillWidth: true
                }
                PulseTableText {
                    text: "CPU"
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: 60
                }
                PulseTableText {
                    text: "Memory"
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: 80
                }
            }
            Rectangle {
                color: Qt.rgba(1, 1, 1, 0.06)
                implicitHeight: 1
                Layout.fillWidth: true
            }
            Repeater {
                id: rows
                objectName: "processRows"
                model: box.monitor.processes
                delegate: PulseProcessRow {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
