// SPDX-License-Identifier: MIT
// One navigation row of the sidebar: a symbol, the title and an optional badge, tinted
// while `active`.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Button {
    id: row
    property string symbol: ""
    property string badge: ""
    // The badge's colour; the row's own (accent when active, muted when not) when unset.
    property color badgeColor: "transparent"
    property bool active: false

    Layout.fillWidth: true
    focusPolicy: Qt.TabFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6

    contentItem: RowLayout {
        spacing: 8
        Item {
            implicitWidth: 16
            implicitHeight: 16
            OstrelSymbol {
                anchors.centerIn: parent
                name: row.symbol
                size: 12
                color: row.active ? OstrelTheme.accent : OstrelTheme.muted
            }
        }
        Text {
            objectName: "navTitle"
            Layout.fillWidth: true
            text: row.text
            color: row.active ? OstrelTheme.ink : OstrelTheme.secondary
            font.pixelSize: 12
            font.weight: row.active ? Font.DemiBold : Font.Medium
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "navBadge"
            visible: row.badge !== ""
            implicitWidth: badgeText.implicitWidth + 12
            implicitHeight: badgeText.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.06)
            Text {
                id: badgeText
                objectName: "navBadgeText"
                anchors.centerIn: parent
                text: row.badge
                color: row.badgeColor.a > 0 ? row.badgeColor
                                            : row.active ? OstrelTheme.accent : OstrelTheme.muted
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.family: "monospace"
            }
        }
    }

    background: Rectangle {
        radius: 6
        color: row.active ? Qt.rgba(OstrelTheme.accent.r, OstrelTheme.accent.g, OstrelTheme.accent.b, 0.14)
                          : row.hovered ? Qt.rgba(1, 1, 1, 0.03) : "transparent"
    }
}
