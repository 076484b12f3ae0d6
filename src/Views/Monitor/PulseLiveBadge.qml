// SPDX-License-Identifier: MIT
// "Live Telemetry" with a glowing dot, in a green capsule.
pragma ComponentBehavior: Bound
import QtQuick
import Mervane.Views

Rectangle {
    id: badge
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    baselineOffset: row.y + label.y + label.baselineOffset
    radius: height / 2
    color: Qt.rgba(OstrelTheme.success.r, OstrelTheme.success.g, OstrelTheme.success.b, 0.12)

    Row {
        id: row
        x: 10
        y: 4
        spacing: 6

        Item {
            width: 7
            height: 7
            anchors.verticalCenter: parent.verticalCenter
            // The glow: wider, fainter discs under the dot.
            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    readonly property real size: 7 + (index + 1) * 2.5
                    anchors.centerIn: parent
                    width: size
                    height: size
                    radius: size / 2
                    color: OstrelTheme.success
                    opacity: 0.18 - index * 0.05
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 3.5
                color: OstrelTheme.success
            }
        }
        Text {
            id: label
            text: "Live Telemetry"
            color: OstrelTheme.success
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
