// SPDX-License-Identifier: MIT
// One command of the treemap's context menu, in the application's dark look; a
// destructive command is written in the error colour.
import QtQuick
import QtQuick.Controls
import Mervane.Views

MenuItem {
    id: item
    property bool destructive: false

    implicitWidth: 230
    implicitHeight: 26
    contentItem: Text {
        leftPadding: 4
        text: item.text
        color: item.destructive ? OstrelTheme.error : OstrelTheme.ink
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 5
        color: item.highlighted ? OstrelTheme.accent : "transparent"
    }
}
