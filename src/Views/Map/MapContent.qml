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
    Component { id: listWinsView; PendingListView { title: "List Wins" } }
    Component { id: grewView; PendingListView { title: "Grew" } }
    Component { id: duplicatesView; PendingListView { title: "Duplicates" } }
    Component { id: compareView; PendingListView { title: "Compare" } }
    Component { id: largestView; PendingListView { title: "Largest" } }
    Component { id: aliasesView; PendingListView { title: "Broken Aliases" } }
    Component { id: cloudView; PendingListView { title: "Cloud Only" } }
    Component { id: clonesView; PendingListView { title: "APFS Clones" } }
    Component { id: historyView; PendingListView { title: "History" } }
    Component { id: safeView; PendingListView { title: "Safe Score" } }
}
