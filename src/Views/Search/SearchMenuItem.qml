// SPDX-License-Identifier: MIT
// One entry of a SearchMenu.
import QtQuick
import QtQuick.Controls
import Mervane.Views

MenuItem {
    id: item
    contentItem: Text {
        text: item.text
        color: OstrelTheme.ink
        font.pixelSize: 12
        leftPadding: 6
        rightPadding: 6
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 5
        color: item.highlighted ? Qt.rgba(OstrelTheme.accent.r, OstrelTheme.accent.g,
                                          OstrelTheme.accent.b, 0.35) : "transparent"
    }
}
