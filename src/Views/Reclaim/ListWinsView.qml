// SPDX-License-Identifier: MIT
// The reclaim list: what can be won back (cache places, build-artefact folders of the
// scan, large idle files, empty folders, local snapshots), ticked and moved to the Trash.
// Its state lives in its own controller, made afresh with each view; the first load
// starts as the view appears, and the controller reloads when the scan root changes.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.App
import Mervane.Views

Rectangle {
    id: view
    property ReclaimController controller: ReclaimController {}

    implicitWidth: 900
    implicitHeight: 600
    color: OstrelTheme.bg

    Component.onCompleted: view.controller.load()

    ListWinsHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        controller: view.controller
    }

    Column {
        objectName: "reclaimLoading"
        visible: view.controller.loading
        anchors.centerIn: body
        spacing: 10
        PulseSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            color: OstrelTheme.success
            width: 20
            height: 20
        }
        Text {
            text: "Analyzing reclaimable space…"
            color: OstrelTheme.muted
            font.pixelSize: 13
        }
    }

    ReclaimBody {
        id: body
        visible: !view.controller.loading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        controller: view.controller
        onEmptyTrashAsked: confirmEmpty.open()
    }

    // Made when first asked for: most openings of the list never need it.
    Loader {
        id: confirmEmpty
        function open() {
            if (!item)
                setSource("EmptyTrashSheet.qml", { controller: view.controller })
            item.open()
        }
    }
}
