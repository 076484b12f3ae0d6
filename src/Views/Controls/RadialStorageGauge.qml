// SPDX-License-Identifier: MIT
// The ring that shows how full a volume is, with the used share in its centre and the
// byte figures below. Byte counts are numbers (exact up to 2^53).
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: gauge
    property real usedPercent: 0
    property real usedBytes: 0
    property real totalBytes: 0
    property real freeBytes: 0

    Layout.fillWidth: true
    implicitWidth: 104
    implicitHeight: column.implicitHeight + 16

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        spacing: 8

        Item {
            width: 104
            height: 86
            anchors.horizontalCenter: parent.horizontalCenter

            GaugeRing {
                id: ring
                objectName: "gaugeRing"
                anchors.centerIn: parent
                width: parent.width + 2 * ring.margin
                height: parent.height + 2 * ring.margin
                diameter: Math.min(parent.width, parent.height)
                usedPercent: gauge.usedPercent
            }

            Column {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -2
                spacing: 0
                EqualDigitsText {
                    objectName: "gaugePercent"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: ring.percentText
                    color: OstrelTheme.ink
                    font.pixelSize: 20
                    font.bold: true
                }
                Text {
                    objectName: "gaugeFull"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "FULL"
                    color: ring.statusColor
                    font.pixelSize: 8
                    font.bold: true
                    font.letterSpacing: 1
                }
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2
            Text {
                objectName: "gaugeBytes"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Formats.bytes(gauge.usedBytes) + " / " + Formats.bytes(gauge.totalBytes)
                color: OstrelTheme.secondary
                font.pixelSize: 11
                font.weight: Font.Medium
                font.family: "monospace"
            }
            Text {
                objectName: "gaugeFree"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Formats.bytes(gauge.freeBytes) + " free"
                color: OstrelTheme.muted
                font.pixelSize: 10
            }
        }
    }
}
