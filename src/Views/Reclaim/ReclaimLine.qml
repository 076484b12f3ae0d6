// SPDX-License-Identifier: MIT
// One line of the reclaim list, by its kind: a section heading, the "nothing found" text,
// a category heading, a candidate row or the snapshot line, with its gap above. The
// components stay unbound: the Loader makes them outside this file's creation context.
import QtQuick
import Mervane.App
import Mervane.Views

Item {
    id: line
    required property ReclaimController controller
    required property string kind
    required property string key
    required property string path
    required property string sizeText
    required property string title
    required property string note
    required property bool caution
    required property bool trashAction
    required property bool picked
    required property int gap
    signal emptyTrashAsked()
    signal menuAsked(Item row, point position)
    signal rowPointed(Item row, bool inside)

    implicitHeight: line.gap + (loader.item ? loader.item.implicitHeight : 0)

    Loader {
        id: loader
        y: line.gap
        width: line.width
        sourceComponent: line.kind === "row" ? candidate
                       : line.kind === "snapshot" ? snapshot
                       : line.kind === "group" ? group
                       : line.kind === "none" ? none
                       : section
    }

    Component {
        id: section
        ReclaimSectionTitle { text: line.title }
    }
    Component {
        id: group
        Text {
            objectName: "reclaimGroup"
            text: line.title
            color: OstrelTheme.muted
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    Component {
        id: none
        Text {
            objectName: "reclaimNone"
            text: line.title
            color: OstrelTheme.muted
            font.pixelSize: 12
        }
    }
    Component {
        id: candidate
        WinRow {
            id: candidateRow
            controller: line.controller
            key: line.key
            path: line.path
            sizeText: line.sizeText
            title: line.title
            note: line.note
            caution: line.caution
            trashAction: line.trashAction
            picked: line.picked
            onEmptyTrashAsked: line.emptyTrashAsked()
            onMenuAsked: (position) => line.menuAsked(candidateRow, position)
            onPointed: (inside) => line.rowPointed(candidateRow, inside)
        }
    }
    Component {
        id: snapshot
        SnapshotRow {
            controller: line.controller
            text: line.title
        }
    }
}
