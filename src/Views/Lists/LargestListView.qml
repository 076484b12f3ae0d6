// SPDX-License-Identifier: MIT
// The largest files of the scan. A click shows the file on the map; Queue and the
// context menu hand the node itself on.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.largest

    rows: frame.list
    title: "Largest files"
    subtitle: "Biggest files in this scan. Click a row to show it on the treemap."
    emptyText: "Scan a folder to list large files."
    delegate: ListRowCard {
        id: row
        required property var modelData
        width: frame.rowWidth
        clickable: true
        onClicked: ScanSession.focusPath(row.modelData.path)
        onContextMenuRequested: (position) => menu.popup(row, position)

        ListSizeText {
            objectName: "rowSize"
            bytes: row.modelData.size
        }
        ListNameBlock {
            Layout.fillWidth: true
            name: row.modelData.name
            path: row.modelData.path
        }
        Text {
            objectName: "rowKind"
            text: Formats.kindName(row.modelData.kind)
            color: OstrelTheme.muted
            font.pixelSize: 11
        }
        OstrelPill {
            objectName: "rowQueue"
            text: "Queue"
            onClicked: ScanSession.addToQueue(row.modelData)
        }

        OstrelMenu {
            id: menu
            objectName: "rowMenu"
            OstrelMenuItem {
                text: "Show on map"
                onTriggered: ScanSession.focusPath(row.modelData.path)
            }
            OstrelMenuItem {
                text: "Reveal in Finder"
                onTriggered: NodeActions.revealInFinder(row.modelData)
            }
            OstrelMenuItem {
                text: "Quick Look"
                onTriggered: NodeActions.quickLook(row.modelData)
            }
            OstrelMenuItem {
                text: "Add to Cleanup Queue"
                onTriggered: ScanSession.addToQueue(row.modelData)
            }
        }
    }
}
