// SPDX-License-Identifier: MIT
// Over the treemap: the folder on screen with its size and entry count, the figures of
// the last scan once it is complete, and what the folder's bytes are made of.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: header
    // The folder shown: the one on screen.
    property var folder: ScanSession.current
    readonly property var stats: ScanSession.scanStats

    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            OstrelSymbol {
                name: "folder.fill"
                size: 11
                color: OstrelTheme.accent
            }
            Text {
                objectName: "headerName"
                // Whole when there is room: the layout places items on whole pixels, so a
                // cap at the text's fractional width would cut even a short name.
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                text: header.folder.name
                textFormat: Text.PlainText
                color: OstrelTheme.ink
                font.pixelSize: 12
                font.bold: true
                elide: Text.ElideMiddle
            }
            Text {
                objectName: "headerSize"
                Layout.minimumWidth: implicitWidth
                text: Formats.bytes(header.folder.size)
                color: OstrelTheme.muted
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.family: "monospace"
            }
            Text {
                objectName: "headerItems"
                Layout.minimumWidth: implicitWidth
                text: "(" + header.folder.childCount + " items)"
                color: Qt.rgba(OstrelTheme.muted.r, OstrelTheme.muted.g, OstrelTheme.muted.b, 0.8)
                font.pixelSize: 11
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "headerFigures"
                visible: header.stats !== undefined && ScanSession.status === "complete"
                text: visible ? header.stats.files + " files · " + header.stats.folders + " folders · "
                                + Formats.seconds(header.stats.duration) : ""
                color: OstrelTheme.muted
                font.pixelSize: 10
                font.family: "monospace"
            }
        }

        KindBreakdownBar {
            objectName: "kindBar"
            Layout.fillWidth: true
            slices: header.folder.kindSlices()
        }
    }
}
