// SPDX-License-Identifier: MIT
// The title bar's search field: a button that looks like a field and opens the file
// search. The chip shows the menu's shortcut; the button has none of its own.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Button {
    id: field
    focusPolicy: Qt.TabFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    opacity: field.down ? 0.8 : 1.0

    contentItem: RowLayout {
        spacing: 8
        OstrelSymbol {
            name: "magnifyingglass"
            size: 11
            color: OstrelTheme.accent
        }
        Text {
            objectName: "searchPrompt"
            Layout.fillWidth: true
            text: "Search files, folders & caches…"
            color: OstrelTheme.muted
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "shortcutChip"
            implicitWidth: chipText.implicitWidth + 10
            implicitHeight: chipText.implicitHeight + 4
            radius: 4
            color: Qt.rgba(1, 1, 1, 0.08)
            Text {
                id: chipText
                anchors.centerIn: parent
                text: "Ctrl+F"
                color: OstrelTheme.muted
                font.pixelSize: 10
                font.weight: Font.Medium
                font.family: "monospace"
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: Qt.rgba(OstrelTheme.bg3.r, OstrelTheme.bg3.g, OstrelTheme.bg3.b, 0.7)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
