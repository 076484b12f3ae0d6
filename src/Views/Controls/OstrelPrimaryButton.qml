// SPDX-License-Identifier: MIT
// The main action of a screen or panel, stretched across its layout. `enabledLook` only
// changes how it looks; disable the button itself to make it inert. An optional `symbol`
// goes before the text.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Button {
    id: control
    property bool enabledLook: true
    property string symbol: ""

    // A click leaves the keys where they were (the map's space bar); Tab still reaches it.
    focusPolicy: Qt.TabFocus
    Layout.fillWidth: true
    font.pixelSize: 13
    font.weight: Font.DemiBold
    topPadding: 8
    bottomPadding: 8
    leftPadding: 14
    rightPadding: 14
    opacity: control.down ? 0.75 : (control.enabledLook ? 1.0 : 0.75)

    contentItem: OstrelButtonLabel {
        text: control.text
        symbol: control.symbol
        font: control.font
        color: "white"
    }

    background: Item {
        implicitHeight: 32
        OstrelShadow {
            id: shadow
            anchors.fill: parent
            anchors.margins: -shadow.margin
            cornerRadius: 8
            radius: 6
            offsetY: 2
            color: Qt.rgba(0, 122 / 255, 1, control.down ? 0.15 : 0.35)
        }
        GradientTile {
            objectName: "primaryFill"
            anchors.fill: parent
            radius: 8
            startColor: "#007AFF"
            endColor: "#0056B3"
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
        }
    }
}
