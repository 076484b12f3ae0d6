// SPDX-License-Identifier: MIT
// The label of the two button styles: an optional symbol and the text, centred; the text
// is elided when the button is narrower than the label.
import QtQuick
import Mervane.Views

Item {
    id: label
    property string text: ""
    property string symbol: ""
    property font font
    property color color: "white"

    readonly property real symbolSpace: label.symbol !== "" ? label.font.pixelSize + 6 : 0
    readonly property real contentWidth: Math.min(label.symbolSpace + caption.implicitWidth, label.width)

    implicitWidth: label.symbolSpace + caption.implicitWidth
    implicitHeight: Math.max(caption.implicitHeight, label.font.pixelSize)

    OstrelSymbol {
        visible: label.symbol !== ""
        x: (label.width - label.contentWidth) / 2
        anchors.verticalCenter: parent.verticalCenter
        name: label.symbol
        color: label.color
        size: label.font.pixelSize
        weight: label.font.weight
    }
    Text {
        id: caption
        x: (label.width - label.contentWidth) / 2 + label.symbolSpace
        width: label.contentWidth - label.symbolSpace
        anchors.verticalCenter: parent.verticalCenter
        text: label.text
        font: label.font
        color: label.color
        elide: Text.ElideRight
    }
}
