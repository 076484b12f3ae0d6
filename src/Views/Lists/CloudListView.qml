// SPDX-License-Identifier: MIT
// Cloud items not fully on this disk, largest first, for information: a click reveals
// the item, nothing else.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.cloudItems

    rows: frame.list
    title: "iCloud offloaded"
    subtitle: "In iCloud but not fully on this disk. Don’t trash these if you still need the originals in the cloud."
    emptyText: "None in this scan."
    delegate: ListRowCard {
        id: row
        required property var modelData
        width: frame.rowWidth
        clickable: true
        onClicked: NodeActions.revealInFinder(row.modelData.path)

        ListSizeText {
            objectName: "rowSize"
            bytes: row.modelData.size
        }
        ListNameBlock {
            Layout.fillWidth: true
            name: row.modelData.name
            path: row.modelData.path
        }
    }
}
