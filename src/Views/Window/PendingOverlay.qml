// SPDX-License-Identifier: MIT
// Stands in a layer of the main window whose view is still to be built: a dimmed
// surface that holds the clicks it covers; a click asks to close it.
import QtQuick

Rectangle {
    id: overlay
    signal dismissed()

    color: Qt.rgba(0, 0, 0, 0.35)
    MouseArea {
        anchors.fill: parent
        onClicked: overlay.dismissed()
    }
}
