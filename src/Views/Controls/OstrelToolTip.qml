// SPDX-License-Identifier: MIT
// The tool tip of every control: the window's dark colours instead of the style's pale
// ones, its text plain (a path is shown as written) and wrapped past `maximumWidth`.
// Declared inside the control it explains, with `visible` bound to its hover.
import QtQuick
import QtQuick.Controls
import Mervane.Views

ToolTip {
    id: tip
    property real maximumWidth: 420

    objectName: "toolTip"
    delay: 600
    padding: 7
    leftPadding: 9
    rightPadding: 9
    font.pixelSize: 11
    implicitWidth: Math.min(tip.maximumWidth, label.implicitWidth + tip.leftPadding + tip.rightPadding)

    contentItem: NameText {
        id: label
        objectName: "toolTipText"
        text: tip.text
        font: tip.font
        color: OstrelTheme.ink
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        objectName: "toolTipBackground"
        radius: 6
        color: OstrelTheme.bg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
}
