// SPDX-License-Identifier: MIT
// The main window's content. At the bottom the title bar, the breadcrumbs (in the map
// pane, below the scanned root), the sidebar and the pane the session shows, with the
// search over the pane alone; over them, each only while the session or the access
// controller asks for it, the cleanup queue, the transient message, the access gate, the
// assistant and the screenshot inbox. It carries the item dialog and the protected-
// location alert, and runs three hooks: each time the window is shown, each time the
// application becomes active, and on the hot key's quick-search request.
import QtQuick
import Mervane.App
import Mervane.Views

Rectangle {
    id: content

    // What the hooks call: refreshDisk() on `diskFigures`, refresh() on `access` (whose
    // showGate also brings up the gate) and startIfAllowed() on `screenshots`. The
    // application's own objects unless a test gives recording doubles.
    property QtObject diskFigures: ScanSession
    property QtObject access: AccessController
    property QtObject screenshots: ScreenshotOCR
    // Whose `state` becoming Qt.ApplicationActive runs the activation hook.
    property QtObject application: Qt.application

    // Shown means on screen: a hidden (closed) window does not count, a minimised one does.
    readonly property bool shown: content.Window.visibility !== Window.Hidden

    function appeared() {
        content.diskFigures.refreshDisk()
        content.access.refresh()
        content.screenshots.startIfAllowed()
    }
    function focusPane() {
        if (!ScanSession.searchOpen && !ScanSession.aiOpen && !ScanSession.ocrOpen)
            pane.forceActiveFocus()
    }
    function becameActive() {
        content.access.refresh()
        content.diskFigures.refreshDisk()
    }

    // Runs the appear hook once per showing, whether the window is shown before or after
    // the content is made.
    function followShown() {
        if (content.shown && !appearance.wasShown) content.appeared()
        appearance.wasShown = content.shown
    }

    color: OstrelTheme.bg
    onShownChanged: content.followShown()
    Component.onCompleted: {
        content.followShown()
        // Made after the window's first frame: the keys go to the pane from the start.
        content.focusPane()
    }

    QtObject {
        id: appearance
        property bool wasShown: false
    }

    Connections {
        target: content.application
        function onStateChanged() {
            if (content.application.state === Qt.ApplicationActive) content.becameActive()
        }
    }
    Connections {
        // A closed overlay or panel hands the keys back to the pane.
        target: ScanSession
        function onSearchOpenChanged() { content.focusPane() }
        function onAiOpenChanged() { content.focusPane() }
        function onOcrOpenChanged() { content.focusPane() }
        function onQueueOpenChanged() {
            if (!ScanSession.queueOpen) content.focusPane()
        }
    }
    Connections {
        target: GlobalHotKey
        function onQuickSearch() { ScanSession.searchOpen = true }
    }

    // 1. The main column.
    TitleBar {
        id: titleBar
        objectName: "titleBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 48
    }
    Breadcrumbs {
        id: breadcrumbs
        objectName: "breadcrumbs"
        visible: ScanSession.pane === "map" && ScanSession.stack.length > 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        height: breadcrumbs.visible ? 36 : 0
    }
    Item {
        id: body
        objectName: "mainRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: breadcrumbs.bottom
        anchors.bottom: parent.bottom

        SidebarView {
            id: sidebar
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 260
        }
        Rectangle {
            id: separator
            objectName: "sidebarSeparator"
            anchors.left: sidebar.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: Qt.rgba(1, 1, 1, 0.06)
        }
        Item {
            id: paneArea
            objectName: "paneArea"
            anchors.left: separator.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            clip: true

            Loader {
                id: pane
                objectName: "pane"
                anchors.fill: parent
                // The pane takes the keys (the map's space bar) whenever no overlay has them.
                focus: true
                sourceComponent: ScanSession.pane === "apps" ? appsPane
                               : ScanSession.pane === "monitor" ? pulsePane : mapPane
            }
            Loader {
                objectName: "searchLayer"
                anchors.fill: parent
                active: ScanSession.searchOpen
                sourceComponent: SearchOverlay {}
            }
        }
    }

    // 2. The cleanup queue, in the bottom-right corner.
    Loader {
        objectName: "queueLayer"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        active: ScanSession.queueOpen
        sourceComponent: CleanupQueueView {}
    }

    // 3. The transient message.
    Toast {
        objectName: "toastLayer"
        anchors.fill: parent
    }

    // 4. The access gate.
    Loader {
        objectName: "gateLayer"
        anchors.fill: parent
        active: content.access.showGate
        sourceComponent: AccessGateView {}
    }

    // 5. The assistant.
    Loader {
        objectName: "assistantLayer"
        anchors.fill: parent
        active: ScanSession.aiOpen
        sourceComponent: AIHubOverlay {}
    }

    // 6. The screenshot inbox.
    Loader {
        objectName: "inboxLayer"
        anchors.fill: parent
        active: ScanSession.ocrOpen
        sourceComponent: OCRInboxOverlay {}
    }

    NodeActionDialog {}
    ProtectedLocationAlert {}

    Component {
        id: mapPane
        DiskMapView {}
    }
    Component {
        id: appsPane
        AppsView {}
    }
    Component {
        id: pulsePane
        PulseView {}
    }
}
