// SPDX-License-Identifier: MIT
// Every completed scan of this root, newest on top: when, the root's size then, and a
// bar against the largest size of the list.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    // Oldest first, as the session keeps it.
    property var list: ScanSession.history
    readonly property double peak: ListTexts.historyPeak(frame.list)

    rows: frame.list ? frame.list.slice().reverse() : []
    title: "Disk history"
    subtitle: "Each completed scan of this root is a point. Compare weeks, not just the last run."
    emptyText: "Scan this folder a few times to build a history."
    delegate: Item {
        id: row
        required property var modelData
        width: frame.rowWidth
        implicitHeight: line.implicitHeight + 8

        RowLayout {
            id: line
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            spacing: 10

            Text {
                objectName: "rowDate"
                Layout.preferredWidth: 118
                Layout.minimumWidth: 118
                text: ListTexts.historyDate(row.modelData.at)
                color: OstrelTheme.ink
                font.family: "monospace"
                font.pixelSize: 11
            }
            Item {
                id: track
                objectName: "rowTrack"
                Layout.fillWidth: true
                implicitHeight: 8
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: OstrelTheme.bg3
                }
                Rectangle {
                    objectName: "rowBar"
                    height: parent.height
                    width: ListTexts.historyBarWidth(row.modelData.bytes, frame.peak, track.width)
                    radius: height / 2
                    color: OstrelTheme.accent
                }
            }
            Text {
                objectName: "rowSize"
                Layout.preferredWidth: 72
                Layout.minimumWidth: 72
                horizontalAlignment: Text.AlignRight
                text: Formats.bytes(row.modelData.bytes)
                color: OstrelTheme.ink
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }
    }
}
