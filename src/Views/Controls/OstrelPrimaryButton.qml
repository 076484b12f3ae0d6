// SPDX-License-Identifier: MIT
// The main action of a screen or panel. `enabledLook` only changes how it looks; disable
// the button itself to make it inert.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Button {
    id: control
    property bool enabledLook: true

    font.pixelSize: 13
    font.weight: Font.DemiBold
    topPadding: 8
    bottomPadding: 8
    leftPadding: 14
    rightPadding: 14
    opacity: control.down ? 0.75 : (control.enabledLook ? 1.0 : 0.75)

    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Item {
        implicitHeight: 32
        Rectangle {
            // Shadow in the accent blue.
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: 8
            color: OstrelTheme.accent
            opacity: control.down ? 0.15 : 0.35
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#007AFF" }
                GradientStop { position: 1.0; color: "#0056B3" }
            }
        }
    }
}
