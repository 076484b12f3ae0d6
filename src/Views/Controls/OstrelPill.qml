// SPDX-License-Identifier: MIT
// A capsule chip that switches a mode or a filter: tinted while `active`, quiet
// otherwise. `active` only changes the look; the chip is as wide as its label, an
// optional `symbol` before the text.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Button {
    id: control
    property bool active: false
    property color tint: OstrelTheme.accent
    property string symbol: ""
    readonly property color labelColor: control.active ? control.tint : OstrelTheme.muted

    // A click leaves the keys where they were (the map's space bar); Tab still reaches it.
    focusPolicy: Qt.TabFocus
    font.pixelSize: 12
    font.weight: control.active ? Font.DemiBold : Font.Normal
    topPadding: 5
    bottomPadding: 5
    leftPadding: 11
    rightPadding: 11
    opacity: control.down ? 0.8 : 1.0
    // Whatever the platform's default: a pill with a tool tip shows it on hover.
    hoverEnabled: true

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 4
            OstrelSymbol {
                objectName: "pillSymbol"
                visible: control.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                color: control.labelColor
                size: control.font.pixelSize
                weight: control.font.weight
            }
            Text {
                objectName: "pillText"
                visible: control.text !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.labelColor
            }
        }
    }

    background: Rectangle {
        objectName: "pillBackground"
        implicitHeight: 24
        radius: height / 2
        color: control.active ? Qt.rgba(control.tint.r, control.tint.g, control.tint.b, 0.18)
                              : Qt.rgba(1, 1, 1, 0.04)
        border.width: 1
        border.color: control.active ? Qt.rgba(control.tint.r, control.tint.g, control.tint.b, 0.45)
                                     : Qt.rgba(1, 1, 1, 0.08)
    }
}
