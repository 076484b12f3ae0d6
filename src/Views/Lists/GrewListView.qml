// SPDX-License-Identifier: MIT
// What grew since the previous scan of the same root, largest growth first; a click on
// a row shows its path on the map.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.deltas

    rows: frame.list
    title: frame.isEmpty ? "No growth to compare yet" : "Grew since last scan of this folder"
    subtitle: "Rescan the same root to see what got bigger. Orange tiles on the treemap are the same paths."
    delegate: ListRowCard {
        id: row
        required property var modelData
        width: frame.rowWidth
        clickable: true
        onClicked: ScanSession.focusPath(row.modelData.path)

        ListNameBlock {
            Layout.fillWidth: true
            name: row.modelData.name
            path: row.modelData.path
        }
        Text {
            objectName: "rowGrowth"
            text: ListTexts.growth(row.modelData.before, row.modelData.after)
            color: OstrelTheme.warning
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "rowSize"
            Layout.preferredWidth: 72
            Layout.minimumWidth: 72
            horizontalAlignment: Text.AlignRight
            text: Formats.bytes(row.modelData.after)
            color: OstrelTheme.muted
            font.family: "monospace"
            font.pixelSize: 11
        }
    }
}
