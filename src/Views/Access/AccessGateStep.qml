// SPDX-License-Identifier: MIT
// One numbered step of the access gate: the number in an accent disc, the instruction
// beside it, wrapping.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

RowLayout {
    id: step
    property string number: ""
    property string instruction: ""

    spacing: 10

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 22
        implicitHeight: 22
        radius: 11
        color: OstrelTheme.accent
        Text {
            anchors.centerIn: parent
            text: step.number
            color: "white"
            font.pixelSize: 12
            font.bold: true
        }
    }
    Text {
        objectName: "stepText"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        text: step.instruction
        color: OstrelTheme.ink
        font.pixelSize: 13
        wrapMode: Text.WordWrap
    }
}
