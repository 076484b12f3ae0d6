// SPDX-License-Identifier: MIT
// The safe-to-remove scores of the large idle files, highest first, coloured by their
// caution flag. A click shows the file on the map; Queue only queues.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.safeItems

    rows: frame.list
    title: "Safe to remove"
    subtitle: "Score from last used, file kind, and whether the path is a cache vs a personal folder."
    emptyText: "No large idle files scored yet. Scan Home first."
    delegate: ListRowCard {
        id: row
        required property var modelData
        width: frame.rowWidth
        clickable: true
        onClicked: ScanSession.focusPath(row.modelData.path)

        Text {
            objectName: "rowScore"
            Layout.preferredWidth: 36
            Layout.minimumWidth: 36
            horizontalAlignment: Text.AlignHCenter
            text: row.modelData.score
            color: ListTexts.safeScoreColor(row.modelData.caution)
            font.pixelSize: 15
            font.bold: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            NameText {
                objectName: "rowName"
                Layout.fillWidth: true
                text: row.modelData.name
                color: OstrelTheme.ink
                font.pixelSize: 13
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }
            NameText {
                objectName: "rowLabel"
                Layout.fillWidth: true
                text: ListTexts.safeLabelLine(row.modelData.label, row.modelData.reason)
                color: ListTexts.safeLabelColor(row.modelData.caution)
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            NameText {
                objectName: "rowPath"
                Layout.fillWidth: true
                text: row.modelData.path
                color: OstrelTheme.muted
                font.pixelSize: 11
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
        Text {
            objectName: "rowSize"
            text: Formats.bytes(row.modelData.bytes)
            color: OstrelTheme.ink
            font.family: "monospace"
            font.pixelSize: 12
        }
        OstrelPill {
            objectName: "rowQueue"
            text: "Queue"
            // Queued with the listed size and the other kind, whatever the file is.
            onClicked: ScanSession.addToQueue(ListTexts.fileNode(row.modelData.name, row.modelData.path, row.modelData.bytes, "other"))
        }
    }
}
