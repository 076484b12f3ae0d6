// SPDX-License-Identifier: MIT
// The map pane. Its face follows the session: the welcome screen, the first scan's
// progress, the mapped view (under the rescan banner while a scan runs), or the error
// screen; nothing but the background while the last map is being restored. The space
// bar previews the focused item and is passed on when nothing is focused.
import QtQuick
import Mervane.App
import Mervane.Views

FocusScope {
    id: pane
    objectName: "diskMapView"
    // "welcome", "progress", "mapped", "rescan", "failed" or "bare".
    readonly property string face: {
        const hasMap = ScanSession.current.isValid
        switch (ScanSession.status) {
        case "scanning":
            return hasMap ? "rescan" : "progress"
        case "complete":
            return hasMap ? "mapped" : "welcome"
        case "error":
            return "failed"
        default:
            return ScanSession.restoring ? "bare" : "welcome"
        }
    }
    readonly property bool showsMap: pane.face === "mapped" || pane.face === "rescan"

    focus: true

    Keys.onSpacePressed: (event) => {
        event.accepted = ScanSession.focused.isValid
        if (event.accepted)
            QuickLook.show(ScanSession.focused)
    }

    Rectangle {
        anchors.fill: parent
        color: OstrelTheme.bg
    }

    Loader {
        objectName: "mappedLoader"
        anchors.fill: parent
        active: pane.showsMap
        sourceComponent: MappedView {}
    }

    Loader {
        objectName: "faceLoader"
        anchors.fill: parent
        active: !pane.showsMap && pane.face !== "bare"
        sourceComponent: pane.face === "progress" ? progressFace
                       : pane.face === "failed" ? failedFace : welcomeFace
    }

    RescanBanner {
        objectName: "rescanBanner"
        visible: pane.face === "rescan"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    Component {
        id: welcomeFace
        MapWelcome {}
    }
    Component {
        id: progressFace
        MapScanProgress {}
    }
    Component {
        id: failedFace
        MapScanFailed {}
    }
}
