// SPDX-License-Identifier: MIT
// The content of the mapped view: one view per mode of the session, chosen through the
// one table below. Each list view is made without arguments and reads the session.
import QtQuick
import Mervane.App
import Mervane.Views

Item {
    id: content
    readonly property var views: ({
        "treemap": treemapView,
        "list": listWinsView,
        "grew": grewView,
        "duplicates": duplicatesView,
        "compare": compareView,
        "largest": largestView,
        "aliases": aliasesView,
        "cloud": cloudView,
        "clones": clonesView,
        "history": historyView,
        "safe": safeView
    })

    Loader {
        objectName: "modeContent"
        anchors.fill: parent
        sourceComponent: content.views[ScanSession.vizMode] ?? null
    }

    Component { id: treemapView; TreemapSlot {} }
    Component { id: listWinsView; ListWinsView {} }
    Component { id: grewView; GrewListView {} }
    Component { id: duplicatesView; DuplicateListView {} }
    Component { id: compareView; CompareListView {} }
    Component { id: largestView; LargestListView {} }
    Component { id: aliasesView; AliasListView {} }
    Component { id: cloudView; CloudListView {} }
    Component { id: clonesView; CloneListView {} }
    Component { id: historyView; HistoryListView {} }
    Component { id: safeView; SafeListView {} }
}
