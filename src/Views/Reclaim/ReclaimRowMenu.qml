// SPDX-License-Identifier: MIT
// The context menu of a reclaim row: "Show on map" and "Reveal in Finder".
import QtQuick
import QtQuick.Controls
import Mervane.Views

Menu {
    id: menu
    signal showOnMap()
    signal reveal()

    padding: 4
    background: Rectangle {
        implicitWidth: 180
        radius: 8
        color: OstrelTheme.bg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
    delegate: MenuItem {
        id: item
        implicitHeight: 26
        contentItem: Text {
            leftPadding: 6
            text: item.text
            color: OstrelTheme.ink
            font.pixelSize: 12
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 5
            color: item.highlighted ? OstrelTheme.accent : "transparent"
        }
    }

    Action {
        text: "Show on map"
        onTriggered: menu.showOnMap()
    }
    Action {
        text: "Reveal in Finder"
        onTriggered: menu.reveal()
    }
}
