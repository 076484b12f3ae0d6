// SPDX-License-Identifier: MIT
// The face of a first scan, while no map exists yet: the progress ring with the whole
// percentage, the scanner's latest line and "Cancel".
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        spacing: 18

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 68
            implicitHeight: 68
            ScanRing {
                objectName: "progressRing"
                anchors.centerIn: parent
                width: parent.width + lineWidth
                height: parent.height + lineWidth
                fraction: ScanSession.scanPercent
                Behavior on fraction {
                    NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                }
            }
            Text {
                objectName: "progressPercent"
                anchors.centerIn: parent
                text: Formats.truncatedPercent(ScanSession.scanPercent * 100)
                color: OstrelTheme.ink
                font.pixelSize: 14
                font.bold: true
                font.family: "monospace"
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 480
            spacing: 6
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Analyzing Disk Hierarchy…"
                color: OstrelTheme.ink
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "progressLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 480
                text: ScanSession.progress !== "" ? ScanSession.progress : "Walking directory tree"
                textFormat: Text.PlainText
                color: OstrelTheme.muted
                font.pixelSize: 11
                font.family: "monospace"
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }

        OstrelSecondaryButton {
            objectName: "progressCancel"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.preferredWidth: 120
            focusPolicy: Qt.TabFocus
            text: "Cancel"
            onClicked: ScanSession.cancel()
        }
    }
}
