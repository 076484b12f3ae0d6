// SPDX-License-Identifier: MIT
// The foot of the sidebar, outside its scrolling: the running scan's whole percentage,
// or "Rescan Volume".
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: footer
    readonly property bool scanning: ScanSession.status === "scanning"

    implicitHeight: column.implicitHeight
    color: OstrelTheme.bg2

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(1, 1, 1, 0.08)
        }
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 10
            implicitHeight: Math.max(progressRow.implicitHeight, rescan.implicitHeight)

            RowLayout {
                id: progressRow
                objectName: "footerProgress"
                anchors.fill: parent
                visible: footer.scanning
                PulseSpinner {
                    implicitWidth: 12
                    implicitHeight: 12
                    color: OstrelTheme.accent
                }
                Text {
                    text: "Scanning…"
                    color: OstrelTheme.accent
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "footerPercent"
                    text: Formats.truncatedPercent(ScanSession.scanPercent * 100)
                    color: OstrelTheme.accent
                    font.pixelSize: 11
                    font.bold: true
                    font.family: "monospace"
                }
            }
            OstrelSecondaryButton {
                id: rescan
                objectName: "rescanVolume"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !footer.scanning
                focusPolicy: Qt.TabFocus
                symbol: "arrow.clockwise"
                text: "Rescan Volume"
                onClicked: ScanSession.rescan()
            }
        }
    }
}
