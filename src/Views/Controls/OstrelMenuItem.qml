// SPDX-License-Identifier: MIT
// One entry of an OstrelMenu: its text (plain, as it may be a name) and, when set, its
// keys at the right. A `destructive` entry is written in the error colour.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

MenuItem {
    id: item
    property bool destructive: false
    property string shortcutText: ""

    // The entry under the pointer is highlighted whatever the platform's default.
    hoverEnabled: true
    // No entry is checkable or opens a submenu: the style's check box and arrow (images,
    // which load every image plugin) are never made.
    indicator: null
    arrow: null
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    font.pixelSize: 13
    implicitWidth: item.implicitContentWidth + item.leftPadding + item.rightPadding

    contentItem: RowLayout {
        spacing: 24
        NameText {
            objectName: "menuItemText"
            Layout.fillWidth: true
            text: item.text
            font: item.font
            color: item.highlighted && item.enabled ? "white"
                 : item.destructive ? OstrelTheme.error : OstrelTheme.ink
            opacity: item.enabled ? 1.0 : 0.4
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        Text {
            objectName: "menuItemKeys"
            visible: item.shortcutText !== ""
            text: item.shortcutText
            font.pixelSize: item.font.pixelSize
            color: item.highlighted && item.enabled ? "white" : OstrelTheme.muted
            opacity: item.enabled ? 1.0 : 0.5
        }
    }
    background: Rectangle {
        objectName: "menuItemBackground"
        implicitHeight: 26
        radius: 5
        color: item.highlighted && item.enabled ? OstrelTheme.accent : "transparent"
    }
}
