// SPDX-License-Identifier: MIT
// Over the treemap: the folder on screen with its size and entry count, the figures of
// the last scan once it is complete, and what the folder's bytes are made of.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: header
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
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: ScanSession.current.name
                textFormat: Text.PlainText
                color: OstrelTheme.ink
                font.pixelSize: 12
                font.bold: true
                elide: Text.ElideMiddle
            }
            Text {
                objectName: "headerSize"
                text: Formats.bytes(ScanSession.current.size)
                color: OstrelTheme.muted
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.family: "monospace"
            }
            Text {
                objectName: "headerItems"
                text: "(" + ScanSession.current.childCount + " items)"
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
            slices: ScanSession.current.kindSlices()
        }
    }
}
