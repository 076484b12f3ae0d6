// SPDX-License-Identifier: MIT
// The volume card: the volume of the folder on screen, the startup disk's size and how
// full it is, and, with two or more volumes mounted, a menu that scans the one picked.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

OstrelCardModifier {
    id: card
    readonly property var disk: ScanSession.disk

    radius: 12
    strokeOpacity: 0.1
    padding: 12

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                implicitWidth: 28
                implicitHeight: 28
                radius: 8
                color: Qt.rgba(OstrelTheme.accent.r, OstrelTheme.accent.g, OstrelTheme.accent.b, 0.18)
                OstrelSymbol {
                    anchors.centerIn: parent
                    name: "externaldrive.fill"
                    size: 13
                    color: OstrelTheme.accent
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    objectName: "volumeName"
                    Layout.fillWidth: true
                    text: ScanSession.currentVolumeName
                    textFormat: Text.PlainText
                    color: OstrelTheme.ink
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "volumeSize"
                    text: Formats.bytes(card.disk.total) + " APFS"
                    color: OstrelTheme.muted
                    font.pixelSize: 10
                }
            }
            Button {
                id: menuButton
                objectName: "volumeMenuButton"
                visible: ScanSession.volumes.length >= 2
                focusPolicy: Qt.TabFocus
                implicitWidth: 20
                implicitHeight: 20
                padding: 0
                contentItem: Item {
                    OstrelSymbol {
                        anchors.centerIn: parent
                        name: "chevron.up.chevron.down"
                        size: 10
                        weight: Font.DemiBold
                        color: OstrelTheme.muted
                    }
                }
                background: Rectangle {
                    radius: 4
                    color: Qt.rgba(1, 1, 1, menuButton.down ? 0.12 : 0.06)
                }
                onClicked: volumeMenu.popup(menuButton, 0, menuButton.height)

                OstrelMenu {
                    id: volumeMenu
                    objectName: "volumeMenu"
                    Repeater {
                        model: ScanSession.volumes
                        delegate: OstrelMenuItem {
                            required property var modelData
                            text: modelData.name
                            onTriggered: {
                                if (AccessController.allowsScan(modelData.path))
                                    ScanSession.scan(modelData.path)
                            }
                        }
                    }
                }
            }
        }

        RadialStorageGauge {
            Layout.fillWidth: true
            usedPercent: card.disk.usedPercent
            usedBytes: card.disk.used
            totalBytes: card.disk.total
            freeBytes: card.disk.free
        }
    }
}
