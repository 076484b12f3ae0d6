// SPDX-License-Identifier: MIT
// The actions beside a screen's main one, stretched across their layout. An optional
// `symbol` goes before the text, both in `labelColor`.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Button {
    id: control
    property string symbol: ""
    property color labelColor: OstrelTheme.ink

    // A click leaves the keys where they were (the map's space bar); Tab still reaches it.
    focusPolicy: Qt.TabFocus
    Layout.fillWidth: true
    font.pixelSize: 12
    font.weight: Font.Medium
    topPadding: 7
    bottomPadding: 7
    leftPadding: 12
    rightPadding: 12
    opacity: control.down ? 0.75 : 1.0

    contentItem: OstrelButtonLabel {
        text: control.text
        symbol: control.symbol
        font: control.font
        color: control.labelColor
    }

    background: Rectangle {
        implicitHeight: 30
        radius: 8
        color: OstrelTheme.bg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
