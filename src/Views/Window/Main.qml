// SPDX-License-Identifier: MIT
// The main window: the content view, and the preview window it opens.
import QtQuick
import QtQuick.Controls
import Mervane.App
import Mervane.Views

ApplicationWindow {
    id: window
    width: 1280
    height: 820
    minimumWidth: 1100
    minimumHeight: 680
    visible: true
    title: "Mervane"
    color: "#1E1E1E"
    menuBar: AppMenuBar {
        visible: !AppDelegate.accessory
    }

    Loader {
        id: content
        objectName: "contentLoader"
        anchors.fill: parent
        focus: true
        active: false
        sourceComponent: ContentView {
            focus: true
        }
    }
    // The content is made right after the window's first frame: the window is on screen
    // at once and filled a moment later, instead of appearing only when all is made.
    Connections {
        target: window
        enabled: !content.active
        function onAfterAnimating() {
            Qt.callLater(() => content.active = true)
        }
    }
    QuickLookWindow {}
}
