// SPDX-License-Identifier: MIT
// One choice of an action dialog or alert, a full-width row. `role` is "default",
// "destructive" (in the error colour) or "cancel" (bold, set apart by its dialog).
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Button {
    id: control
    property string role: "default"

    Layout.fillWidth: true
    font.pixelSize: 13
    font.weight: control.role === "cancel" ? Font.DemiBold : Font.Normal
    topPadding: 7
    bottomPadding: 7
    leftPadding: 14
    rightPadding: 14

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.role === "destructive" ? OstrelTheme.error : control.role === "cancel" ? OstrelTheme.ink : OstrelTheme.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 32
        radius: 8
        color: control.down ? Qt.rgba(1, 1, 1, 0.1)
                            : control.hovered || control.visualFocus ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    }
}
