// SPDX-License-Identifier: MIT
// The dark menu of the search's chips and rows; its entries are SearchMenuItems.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Menu {
    padding: 4
    background: Rectangle {
        implicitWidth: 160
        radius: 8
        color: OstrelTheme.bg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
}
