// SPDX-License-Identifier: MIT
// The inbox of proposed screenshot names over the whole window: rename or skip each one.
// Shown while ScanSession.ocrOpen; all it shows is the watcher's, so closing loses nothing.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: overlay
    // The watcher whose `pending` and `watching` are shown; the main window's is the shared one.
    property QtObject ocr: ScreenshotOCR
    readonly property var jobs: overlay.ocr.pending

    anchors.fill: parent
    visible: ScanSession.ocrOpen

    Rectangle {
        objectName: "ocrBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea {
            anchors.fill: parent
            onClicked: ScanSession.ocrOpen = false
        }
    }

    Rectangle {
        objectName: "ocrPanel"
        anchors.centerIn: parent
        width: 520
        height: 420
        radius: 14
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        clip: true

        // A click on the panel stays on it.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                OstrelSymbol {
                    name: "text.viewfinder"
                    color: OstrelTheme.accent
                    implicitWidth: 18
                    implicitHeight: 18
                }
                Text {
                    text: "Screenshot names"
                    color: OstrelTheme.ink
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    id: close
                    objectName: "ocrClose"
                    onClicked: ScanSession.ocrOpen = false
                    contentItem: Text {
                        text: "Close"
                        color: OstrelTheme.ink
                        opacity: close.down ? 0.6 : 1.0
                        font.pixelSize: 13
                    }
                }
            }

            Text {
                objectName: "ocrStatus"
                text: overlay.ocr.watching ? "Watching Desktop for new screenshots."
                                           : "Enable screenshot naming in Settings."
                color: OstrelTheme.muted
                font.pixelSize: 11
            }

            Text {
                objectName: "ocrEmpty"
                visible: overlay.jobs.length === 0
                text: "No pending screenshots."
                color: OstrelTheme.muted
                font.pixelSize: 13
            }
            Item {
                visible: overlay.jobs.length === 0
                Layout.fillHeight: true
            }

            ListView {
                id: list
                objectName: "ocrJobs"
                visible: overlay.jobs.length > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: overlay.jobs
                // Shown whenever there is more than fits.
                ScrollBar.vertical: ScrollBar {
                    objectName: "ocrScrollBar"
                    policy: ScrollBar.AlwaysOn
                    visible: list.contentHeight > list.height
                }

                delegate: Rectangle {
                    id: card
                    required property var modelData
                    width: list.width - 14
                    implicitHeight: rows.implicitHeight + 20
                    radius: 8
                    color: OstrelTheme.bg3

                    ColumnLayout {
                        id: rows
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 6

                        NameText {
                            objectName: "ocrJobOriginal"
                            Layout.fillWidth: true
                            text: card.modelData.originalName
                            color: OstrelTheme.muted
                            font.pixelSize: 12
                            elide: Text.ElideMiddle
                        }
                        NameText {
                            objectName: "ocrJobSuggested"
                            Layout.fillWidth: true
                            text: card.modelData.suggested
                            color: OstrelTheme.ink
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        NameText {
                            objectName: "ocrJobText"
                            Layout.fillWidth: true
                            visible: card.modelData.text !== ""
                            text: card.modelData.text
                            color: OstrelTheme.muted
                            font.pixelSize: 11
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        NameText {
                            objectName: "ocrJobError"
                            Layout.fillWidth: true
                            visible: card.modelData.error !== ""
                            text: card.modelData.error
                            color: OstrelTheme.error
                            font.pixelSize: 11
                            wrapMode: Text.Wrap
                        }
                        RowLayout {
                            spacing: 8
                            OstrelPrimaryButton {
                                objectName: "ocrRename"
                                text: "Rename"
                                Layout.fillWidth: false
                                Layout.preferredWidth: 100
                                onClicked: overlay.ocr.apply(card.modelData.id)
                            }
                            OstrelSecondaryButton {
                                objectName: "ocrSkip"
                                text: "Skip"
                                Layout.fillWidth: false
                                Layout.preferredWidth: 80
                                onClicked: overlay.ocr.skip(card.modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
