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

    ContentView {
        anchors.fill: parent
        focus: true
    }
    QuickLookWindow {}
}
