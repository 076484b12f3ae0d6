// SPDX-License-Identifier: MIT
// The map pane's face once a map exists: the mode bar, the folder header (treemap mode
// only) and the content of the mode.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    spacing: 0

    MapModeBar {
        Layout.fillWidth: true
    }
    Loader {
        objectName: "headerLoader"
        Layout.fillWidth: true
        active: ScanSession.vizMode === "treemap" && ScanSession.current.isValid
        visible: active
        sourceComponent: FolderHeader {}
    }
    MapContent {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
