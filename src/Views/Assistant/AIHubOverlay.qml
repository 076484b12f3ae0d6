// SPDX-License-Identifier: MIT
// The assistant over the whole window while ScanSession.aiOpen: a dimmed backdrop that
// closes it on a click, and the panel. The panel and its state are made afresh at every
// opening and dropped at closing, so an answer that comes back later shows nowhere.
import QtQuick
import Mervane.App
import Mervane.Views

Item {
    id: overlay
    anchors.fill: parent
    visible: ScanSession.aiOpen

    Rectangle {
        objectName: "aiBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea {
            anchors.fill: parent
            onClicked: ScanSession.aiOpen = false
        }
    }

    Loader {
        objectName: "aiPanelLoader"
        anchors.centerIn: parent
        active: ScanSession.aiOpen
        focus: true
        sourceComponent: AIHubPanel {}
    }
}
