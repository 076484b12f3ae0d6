// SPDX-License-Identifier: MIT
// A 6-tall capsule track across the width with a filled share of it, 4 of space above.
import QtQuick
import QtQuick.Layouts

Item {
    id: bar
    property real fraction: 0
    property color fill: "white"
    property color fillEnd: fill // the trailing colour of a horizontal gradient

    Layout.fillWidth: true
    Layout.topMargin: 4
    implicitHeight: 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.06)
    }
    Rectangle {
        objectName: "barFill"
        width: bar.width * Math.max(0, Math.min(1, bar.fraction))
        height: parent.height
        radius: height / 2
        visible: width > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: bar.fill }
            GradientStop { position: 1; color: bar.fillEnd }
        }
    }
}
