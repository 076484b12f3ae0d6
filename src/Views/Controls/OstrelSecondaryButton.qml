// SPDX-License-Identifier: MIT
// The actions beside a screen's main one.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Button {
    id: control

    font.pixelSize: 12
    font.weight: Font.Medium
    topPadding: 7
    bottomPadding: 7
    leftPadding: 12
    rightPadding: 12
    opacity: control.down ? 0.75 : 1.0

    contentItem: Text {
        text: control.text
        font: control.font
        color: OstrelTheme.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 30
        radius: 8
        color: OstrelTheme.bg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
