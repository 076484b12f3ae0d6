// SPDX-License-Identifier: MIT
// The file search over the pane area. It shows exactly while ScanSession.searchOpen and
// builds its panel afresh at every opening, so each one starts with an empty query, no
// results and every filter at its first choice. The host only gives it its area.
import QtQuick
import Mervane.App

Item {
    id: overlay
    visible: ScanSession.searchOpen

    Loader {
        objectName: "searchPanelLoader"
        anchors.fill: parent
        active: ScanSession.searchOpen
        sourceComponent: SearchPanel {}
    }
}
