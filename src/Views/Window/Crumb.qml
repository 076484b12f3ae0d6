// SPDX-License-Identifier: MIT
// One level of the breadcrumb path: its symbol and name, drawn raised and accented when
// it is the folder on screen.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Button {
    id: crumb
    objectName: "crumb"
    property string symbol: "folder"
    property bool last: false

    // A click leaves the keys with the pane, so the space bar jumps nowhere.
    focusPolicy: Qt.TabFocus
    font.pixelSize: 11
    font.weight: crumb.last ? Font.DemiBold : Font.Normal
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    opacity: crumb.down ? 0.8 : 1.0

    contentItem: Row {
        spacing: 4
        OstrelSymbol {
            objectName: "crumbSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: crumb.symbol
            size: 10
            color: crumb.last ? OstrelTheme.accent : OstrelTheme.muted
        }
        NameText {
            anchors.verticalCenter: parent.verticalCenter
            text: crumb.text
            font: crumb.font
            color: crumb.last ? OstrelTheme.ink : OstrelTheme.muted
        }
    }
    background: Rectangle {
        radius: 6
        color: crumb.last ? OstrelTheme.bg3 : Qt.rgba(1, 1, 1, 0.03)
        border.width: 1
        border.color: crumb.last
                      ? Qt.rgba(OstrelTheme.accent.r, OstrelTheme.accent.g, OstrelTheme.accent.b, 0.3)
                      : Qt.rgba(1, 1, 1, 0.06)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
