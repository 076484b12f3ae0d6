// SPDX-License-Identifier: MIT
// The scrolling body of the reclaim list: the result banners, then every line of the
// controller's rows (section headings, candidates, the snapshot line), and one context
// menu for every row. Only the lines on screen are made. Unbound: Qt 6.4 cannot make a
// bound header outside this file.
import QtQuick
import QtQuick.Controls
import Mervane.App
import Mervane.Views

ListView {
    id: body
    required property ReclaimController controller
    signal emptyTrashAsked()

    objectName: "reclaimBody"
    clip: true
    topMargin: 20
    bottomMargin: 20
    leftMargin: 20
    rightMargin: 20
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    model: body.controller.rows
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    header: Column {
        width: body.width - body.leftMargin - body.rightMargin
        spacing: 18
        bottomPadding: visible && (freed.visible || failed.visible) ? 18 : 0
        ReclaimBanner {
            id: freed
            objectName: "reclaimFreed"
            width: parent.width
            visible: body.controller.lastFreed !== ""
            message: body.controller.lastFreed
            tint: OstrelTheme.success
        }
        ReclaimBanner {
            id: failed
            objectName: "reclaimError"
            width: parent.width
            visible: body.controller.error !== ""
            message: body.controller.error
            tint: OstrelTheme.error
        }
    }

    delegate: ReclaimLine {
        id: line
        width: body.width - body.leftMargin - body.rightMargin
        controller: body.controller
        onEmptyTrashAsked: body.emptyTrashAsked()
        onMenuAsked: (row, position) => {
            rowMenu.key = line.key
            rowMenu.popup(row, position.x, position.y)
        }
        onRowPointed: (row, inside) => pathTip.follow(row, inside)
    }

    // The path of the row under the pointer; one for every row, as rows come and go fast.
    OstrelToolTip {
        id: pathTip
        objectName: "reclaimPathTip"
        delay: 700
        function follow(row, inside) {
            if (inside && row.path !== "") {
                pathTip.parent = row
                pathTip.text = row.path
                pathTip.visible = true
            } else if (pathTip.parent === row) {
                pathTip.visible = false
            }
        }
    }

    OstrelMenu {
        id: rowMenu
        objectName: "reclaimRowMenu"
        // The row the menu was opened on.
        property string key: ""

        OstrelMenuItem {
            text: "Show on map"
            onTriggered: body.controller.showOnMap(rowMenu.key)
        }
        OstrelMenuItem {
            text: "Reveal in Finder"
            onTriggered: body.controller.reveal(rowMenu.key)
        }
    }
}
