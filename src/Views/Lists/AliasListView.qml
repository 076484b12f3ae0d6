// SPDX-License-Identifier: MIT
// Broken symbolic links and aliases below the scanned folder. A click reveals the link
// itself (not its missing target); Queue puts it in the cleanup queue.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.deadLinks

    rows: frame.list
    title: "Broken aliases & symlinks"
    subtitle: "Pointers whose target is missing. Safe to trash if you no longer need the shortcut."
    emptyText: "None in this scan."
    delegate: ListRowCard {
        id: row
        required property var modelData
        width: frame.rowWidth
        clickable: true
        onClicked: NodeActions.revealInFinder(row.modelData.path)

        ListNameBlock {
            Layout.fillWidth: true
            name: row.modelData.name
            path: row.modelData.path
            note: row.modelData.destination !== "" ? "→ " + row.modelData.destination : ""
        }
        Text {
            objectName: "rowKind"
            text: row.modelData.kind
            color: OstrelTheme.muted
            font.pixelSize: 11
        }
        OstrelPill {
            objectName: "rowQueue"
            text: "Queue"
            // A link is queued as itself: no size of its own, the other kind.
            onClicked: ScanSession.addToQueue(ListTexts.fileNode(row.modelData.name, row.modelData.path, 0, "other"))
        }
    }
}
