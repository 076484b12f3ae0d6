// SPDX-License-Identifier: MIT
// Holds the treemap's place until the interactive canvas is part of the application:
// the folder's name on a plain card.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: placeholder
    property var node

    radius: 8
    color: OstrelTheme.bg2
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Text {
        anchors.centerIn: parent
        text: placeholder.node ? placeholder.node.name : ""
        textFormat: Text.PlainText
        color: OstrelTheme.muted
        font.pixelSize: 13
    }
}
