// SPDX-License-Identifier: MIT
// The quick-question chip: a quiet capsule as wide as its label.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Button {
    id: control
    font.pixelSize: 12
    topPadding: 5
    bottomPadding: 5
    leftPadding: 11
    rightPadding: 11
    opacity: control.down ? 0.8 : 1.0

    contentItem: Text {
        text: control.text
        font: control.font
        color: OstrelTheme.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 24
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.04)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
}
