// SPDX-License-Identifier: MIT
// The title bar's Back: a small tinted label that drops the deepest level of the path.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Button {
    id: button
    // A click leaves the keys with the pane, so the space bar goes back no further.
    focusPolicy: Qt.TabFocus
    text: "Back"
    font.pixelSize: 11
    font.weight: Font.Medium
    leftPadding: 7
    rightPadding: 7
    topPadding: 3
    bottomPadding: 3
    opacity: button.down ? 0.7 : 1.0

    contentItem: Row {
        spacing: 4
        OstrelSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.left"
            size: button.font.pixelSize
            weight: button.font.weight
            color: OstrelTheme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: OstrelTheme.accent
        }
    }
    background: Rectangle {
        radius: 5
        color: Qt.rgba(OstrelTheme.accent.r, OstrelTheme.accent.g, OstrelTheme.accent.b, 0.12)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
