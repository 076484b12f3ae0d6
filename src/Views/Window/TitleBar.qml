// SPDX-License-Identifier: MIT
// The bar across the top of the main window: the product name, the volume on screen and
// Back on the left; the search field in the middle; the pane switch and the assistant and
// screenshot buttons on the right. It holds no state: it reads and sets the session's.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: bar
    implicitHeight: 48
    color: OstrelTheme.bg2

    RowLayout {
        anchors.fill: parent
        // The platform draws the window's buttons outside the content, so the left group
        // needs no room kept for them.
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        RowLayout {
            objectName: "titleLeftGroup"
            spacing: 8

            Text {
                text: "Mervane"
                color: OstrelTheme.ink
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "volumePill"
                implicitWidth: volumeRow.implicitWidth + 14
                implicitHeight: volumeRow.implicitHeight + 6
                radius: 5
                color: Qt.rgba(1, 1, 1, 0.05)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)
                Row {
                    id: volumeRow
                    anchors.centerIn: parent
                    spacing: 5
                    OstrelSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "externaldrive"
                        size: 10
                        color: OstrelTheme.accent
                    }
                    NameText {
                        objectName: "volumeName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: ScanSession.currentVolumeName
                        color: OstrelTheme.muted
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
            }
            TitleBackButton {
                objectName: "backButton"
                visible: ScanSession.stack.length > 1
                onClicked: ScanSession.back()
            }
        }

        Item {
            Layout.fillWidth: true
        }

        TitleSearchField {
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.minimumWidth: 180
            Layout.preferredWidth: 380
            Layout.maximumWidth: 380
            onClicked: ScanSession.searchOpen = true
        }

        Item {
            Layout.fillWidth: true
        }

        RowLayout {
            objectName: "titleRightGroup"
            spacing: 6

            TitlePanePill {
                objectName: "mapPill"
                pane: "map"
                symbol: "square.split.2x2"
                text: "Map"
                tint: OstrelTheme.accent
            }
            TitlePanePill {
                objectName: "appsPill"
                pane: "apps"
                symbol: "square.grid.2x2"
                text: "Apps"
                tint: OstrelTheme.accent2
            }
            TitlePanePill {
                objectName: "pulsePill"
                pane: "monitor"
                symbol: "waveform.path.ecg"
                text: "Pulse"
                tint: OstrelTheme.success
            }
            Rectangle {
                Layout.leftMargin: 2
                Layout.rightMargin: 2
                implicitWidth: 1
                implicitHeight: 16
                color: Qt.rgba(1, 1, 1, 0.1)
            }
            OstrelPill {
                id: assistantButton
                objectName: "assistantButton"
                symbol: "sparkles"
                active: ScanSession.aiOpen
                tint: OstrelTheme.warning
                onClicked: ScanSession.aiOpen = true
                OstrelToolTip {
                    visible: assistantButton.hovered
                    text: "AI Clean Insights"
                }
            }
            OstrelPill {
                id: screenshotButton
                objectName: "screenshotButton"
                symbol: "text.viewfinder"
                active: ScanSession.ocrOpen
                tint: OstrelTheme.cyan
                onClicked: ScanSession.ocrOpen = true
                OstrelToolTip {
                    visible: screenshotButton.hovered
                    text: "Screenshot OCR"
                }
            }
        }
    }

    Rectangle {
        // The hairline along the bottom edge.
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(1, 1, 1, 0.07)
    }
}
