// SPDX-License-Identifier: MIT
// The menu of every context menu and pop-up choice in the window: dark, rounded, with
// OstrelMenuItems (Actions placed in it become OstrelMenuItems too). It is at least
// `minimumWidth` wide.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Menu {
    id: menu
    property real minimumWidth: 180

    padding: 4
    delegate: OstrelMenuItem {}
    background: Rectangle {
        objectName: "menuBackground"
        implicitWidth: menu.minimumWidth
        radius: 8
        color: OstrelTheme.bg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
}
