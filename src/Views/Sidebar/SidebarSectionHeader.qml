// SPDX-License-Identifier: MIT
// The header of a sidebar section: a small tinted symbol and the title in spaced
// capitals.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

RowLayout {
    id: header
    property string title: ""
    property string symbol: ""
    property color tint: OstrelTheme.muted

    spacing: 6

    Item {
        implicitWidth: 4
    }
    OstrelSymbol {
        name: header.symbol
        size: 10
        color: header.tint
    }
    Text {
        objectName: "sectionTitle"
        text: header.title.toUpperCase()
        color: OstrelTheme.muted
        font.pixelSize: 10
        font.bold: true
        font.letterSpacing: 0.8
    }
    Item {
        Layout.fillWidth: true
    }
}
