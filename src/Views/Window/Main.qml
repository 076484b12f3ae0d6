// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Mervane.App
import Mervane.Views

ApplicationWindow {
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
}
