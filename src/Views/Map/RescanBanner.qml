// SPDX-License-Identifier: MIT
// The strip over the top of the map while it is scanned again: a spinner, the scanner's
// latest line, the whole percentage and "Cancel". The map beneath stays live.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: banner
    implicitHeight: strip.implicitHeight + 8

    OstrelShadow {
        anchors.fill: strip
        anchors.margins: -margin
        cornerRadius: 8
        radius: 10
        offsetY: 3
        color: Qt.rgba(0, 0, 0, 0.4)
    }
    Rectangle {
        id: strip
        x: 14
        y: 8
        width: banner.width - 28
        implicitHeight: row.implicitHeight + 16
        radius: 8
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(0, 122 / 255, 1, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 86 / 255, 179 / 255, 1) }
        }

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 10

            PulseSpinner {
                implicitWidth: 14
                implicitHeight: 14
                color: "white"
            }
            Text {
                objectName: "bannerLine"
                Layout.fillWidth: true
                text: ScanSession.progress !== "" ? ScanSession.progress : "Scanning…"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 11
                font.family: "monospace"
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Text {
                objectName: "bannerPercent"
                text: Formats.truncatedPercent(ScanSession.scanPercent * 100)
                color: "white"
                font.pixelSize: 11
                font.bold: true
                font.family: "monospace"
            }
            Button {
                id: cancel
                objectName: "bannerCancel"
                focusPolicy: Qt.TabFocus
                text: "Cancel"
                leftPadding: 8
                rightPadding: 8
                topPadding: 3
                bottomPadding: 3
                font.pixelSize: 11
                font.weight: Font.DemiBold
                contentItem: Text {
                    text: cancel.text
                    font: cancel.font
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                background: Rectangle {
                    radius: 5
                    color: Qt.rgba(1, 1, 1, cancel.down ? 0.3 : 0.2)
                }
                onClicked: ScanSession.cancel()
            }
        }
    }
}
