// SPDX-License-Identifier: MIT
// The scrolling body of the reclaim list: the result banners, then every line of the
// controller's rows (section headings, candidates, the snapshot line). Only the lines on
// screen are made. Unbound: Qt 6.4 cannot make a bound header outside this file.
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
        onMenuAsked: {
            rowMenu.key = line.key
            rowMenu.popup()
        }
    }

    // One menu for every row, made at the first right click.
    Loader {
        id: rowMenu
        property string key: ""
        active: false
        sourceComponent: ReclaimRowMenu {
            objectName: "reclaimRowMenu"
            onShowOnMap: body.controller.showOnMap(rowMenu.key)
            onReveal: body.controller.reveal(rowMenu.key)
        }
        function popup() {
            active = true
            item.popup()
        }
    }
}
