// SPDX-License-Identifier: MIT
// The treemap of the folder on screen, inset 10 on every side. It is made anew whenever
// the folder's path changes, so hover, press and drag start afresh after every drill-down
// or jump; a new tree of the same folder keeps it. Nothing without a folder.
import QtQuick
import Mervane.App
import Mervane.Views

Item {
    id: slot
    readonly property string folderPath: ScanSession.current.path
    property string shownPath: ""
    readonly property Item canvas: canvasLoader.item

    function follow() {
        if (canvasLoader.active && slot.shownPath === slot.folderPath)
            return
        canvasLoader.active = false
        slot.shownPath = slot.folderPath
        canvasLoader.active = ScanSession.current.isValid
    }
    onFolderPathChanged: slot.follow()
    Component.onCompleted: slot.follow()

    Loader {
        id: canvasLoader
        objectName: "canvasLoader"
        anchors.fill: parent
        anchors.margins: 10
        active: false
        sourceComponent: TreemapCanvas {
            node: ScanSession.current
            filters: ScanSession.filters
            onOpen: (node) => ScanSession.open(node)
            onMenu: (node) => ScanSession.menuNode = node
        }
    }
}
