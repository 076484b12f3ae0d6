// SPDX-License-Identifier: MIT
// The place of an analysis list whose view is not part of the application yet: the
// list's name over an empty pane.
import QtQuick
import Mervane.Views

Item {
    id: view
    property string title: ""

    Text {
        objectName: "pendingTitle"
        anchors.centerIn: parent
        text: view.title
        color: OstrelTheme.muted
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
