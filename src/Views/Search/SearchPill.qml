// SPDX-License-Identifier: MIT
// The capsule buttons of a search row, inactive and tinted with the accent.
import QtQuick
import QtQuick.Controls
import Mervane.Views

AbstractButton {
    id: pill
    property color tint: OstrelTheme.accent

    leftPadding: 11
    rightPadding: 11
    topPadding: 5
    bottomPadding: 5
    opacity: pill.down ? 0.8 : 1.0
    font.pixelSize: 12

    contentItem: Text {
        text: pill.text
        font: pill.font
        color: OstrelTheme.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.04)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
}
