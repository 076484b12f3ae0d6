// SPDX-License-Identifier: MIT
// The floating panel of the cleanup queue: count and total, one row per queued item,
// and the actions Clear, Zip then Trash and Move to Trash. All state is the session's.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.Views
import QtQuick.Layouts
import Mervane.App

Item {
    id: panel
    readonly property bool minimized: ScanSession.queueMinimized
    readonly property int count: ScanSession.queue.length

    implicitWidth: 420
    implicitHeight: minimized ? 44 : 360
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        // Soft shadow under the panel.
        anchors.fill: card
        anchors.margins: -6
        radius: 18
        color: "black"
        opacity: 0.18
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                id: header
                objectName: "queueHeader"
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight + 20

                TapHandler {
                    onTapped: ScanSession.queueMinimized = !ScanSession.queueMinimized
                }

                RowLayout {
                    id: headerRow
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.topMargin: 10
                    anchors.bottomMargin: 10
                    spacing: 8

                    OstrelSymbol {
                        name: "trash"
                        color: OstrelTheme.error
                    }
                    Text {
                        text: "Cleanup Queue"
                        color: OstrelTheme.ink
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    Rectangle {
                        objectName: "queueCountBadge"
                        implicitWidth: countText.implicitWidth + 14
                        implicitHeight: countText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(OstrelTheme.error.r, OstrelTheme.error.g, OstrelTheme.error.b, 0.12)
                        Text {
                            id: countText
                            objectName: "queueCount"
                            anchors.centerIn: parent
                            text: panel.count
                            color: OstrelTheme.error
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                    Item { Layout.fillWidth: true }
                    AbstractButton {
                        objectName: "queueChevron"
                        focusPolicy: Qt.TabFocus
                        implicitWidth: 16
                        implicitHeight: 16
                        onClicked: ScanSession.queueMinimized = !ScanSession.queueMinimized
                        contentItem: OstrelSymbol {
                            objectName: "queueChevronSymbol"
                            name: panel.minimized ? "chevron.up" : "chevron.down"
                            color: OstrelTheme.muted
                        }
                    }
                }
            }

            Rectangle {
                visible: !panel.minimized
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(1, 1, 1, 0.08)
            }

            ListView {
                id: rows
                objectName: "queueRows"
                visible: !panel.minimized
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 4
                topMargin: 10
                bottomMargin: 10
                leftMargin: 10
                rightMargin: 10
                model: ScanSession.queue
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

                delegate: Rectangle {
                    id: row
                    required property var modelData
                    width: rows.width - rows.leftMargin - rows.rightMargin
                    implicitHeight: rowLayout.implicitHeight + 16
                    radius: 6
                    color: OstrelTheme.bg3

                    RowLayout {
                        id: rowLayout
                        anchors.fill: parent
                        anchors.margins: 8
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            NameText {
                                text: row.modelData.name
                                color: OstrelTheme.ink
                                font.pixelSize: 12
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                Layout.fillWidth: true
                            }
                            Text {
                                text: Formats.bytes(row.modelData.size)
                                color: OstrelTheme.muted
                                font.pixelSize: 11
                            }
                        }
                        AbstractButton {
                            objectName: "queueRemove"
                            focusPolicy: Qt.TabFocus
                            implicitWidth: 14
                            implicitHeight: 14
                            onClicked: ScanSession.removeFromQueue(row.modelData.path)
                            contentItem: OstrelSymbol {
                                name: "xmark"
                                color: OstrelTheme.muted
                                weight: Font.Bold
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                visible: !panel.minimized
                Layout.fillWidth: true
                Layout.margins: 10
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    OstrelSecondaryButton {
                        objectName: "queueClear"
                        text: "Clear"
                        Layout.fillWidth: true
                        onClicked: ScanSession.clearQueue()
                    }
                    OstrelSecondaryButton {
                        objectName: "queueZip"
                        text: "Zip then Trash"
                        Layout.fillWidth: true
                        onClicked: ScanSession.zipThenTrash(ScanSession.queue)
                    }
                }
                OstrelPrimaryButton {
                    objectName: "queueMove"
                    enabledLook: true
                    Layout.fillWidth: true
                    text: "Move " + panel.count + " to Trash · " + Formats.bytes(ScanSession.queueTotal)
                    onClicked: ScanSession.emptyQueue()
                }
            }
        }
    }
}
