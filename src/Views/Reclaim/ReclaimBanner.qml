// SPDX-License-Identifier: MIT
// A message strip in one colour: the success or the failure of the last action.
import QtQuick
import Mervane.Views

Rectangle {
    id: banner
    property string message: ""
    property color tint: "white"

    implicitHeight: text.implicitHeight + 20
    radius: 8
    color: Qt.rgba(banner.tint.r, banner.tint.g, banner.tint.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(banner.tint.r, banner.tint.g, banner.tint.b, 0.25)

    NameText {
        id: text
        anchors.fill: parent
        anchors.margins: 10
        text: banner.message
        color: banner.tint
        font.pixelSize: 12
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
