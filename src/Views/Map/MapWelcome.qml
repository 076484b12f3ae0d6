// SPDX-License-Identifier: MIT
// The welcome face of the map pane: the product tile, its name and line, and the two
// ways to start: the home folder or a chosen folder.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, implicitWidth)
        spacing: 24

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            OstrelShadow {
                anchors.fill: tile
                anchors.margins: -margin
                cornerRadius: 24
                radius: 24
                offsetY: 8
                color: Qt.rgba(0, 122 / 255, 1, 0.4)
            }
            GradientTile {
                id: tile
                anchors.fill: parent
                radius: 24
                startColor: Qt.rgba(0, 122 / 255, 1, 1)
                endColor: Qt.rgba(88 / 255, 86 / 255, 214 / 255, 1)
            }
            OstrelSymbol {
                anchors.centerIn: parent
                name: "externaldrive.fill"
                size: 40
                color: "white"
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Mervane"
                color: OstrelTheme.ink
                font.pixelSize: 28
                font.bold: true
            }
            Text {
                objectName: "welcomeLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 420
                text: "Native macOS disk space visualizer, developer cache cleaner & system monitor."
                color: OstrelTheme.muted
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            OstrelPrimaryButton {
                objectName: "welcomeScanHome"
                Layout.fillWidth: false
                Layout.preferredWidth: 200
                focusPolicy: Qt.TabFocus
                symbol: "house.fill"
                text: "Scan Home Folder"
                onClicked: ScanSession.scan(ScanSession.homePath)
            }
            OstrelSecondaryButton {
                objectName: "welcomeChoose"
                Layout.fillWidth: false
                Layout.preferredWidth: 180
                focusPolicy: Qt.TabFocus
                symbol: "folder.fill"
                text: "Choose Folder…"
                onClicked: ScanSession.chooseFolder()
            }
        }
    }
}
