// SPDX-License-Identifier: MIT
// One row of the menu bar's menus: its title, and its shortcut written the desktop's way
// at the right.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

MenuItem {
    id: item
    property string shortcutText: ""

    // No row is checkable or opens a submenu: the style's check box and arrow (images,
    // which load every image plugin) are never made.
    indicator: null
    arrow: null
    implicitWidth: Math.max(240, implicitContentWidth + leftPadding + rightPadding)
    contentItem: RowLayout {
        spacing: 24
        Text {
            Layout.fillWidth: true
            text: item.text
            font.pixelSize: 13
            color: item.highlighted ? "white" : OstrelTheme.ink
            opacity: item.enabled ? 1.0 : 0.4
            elide: Text.ElideRight
        }
        Text {
            text: item.shortcutText
            visible: text.length > 0
            font.pixelSize: 12
            color: item.highlighted ? "white" : OstrelTheme.muted
            opacity: item.enabled ? 1.0 : 0.5
        }
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 4
        color: item.highlighted && item.enabled ? OstrelTheme.accent : "transparent"
    }
}
