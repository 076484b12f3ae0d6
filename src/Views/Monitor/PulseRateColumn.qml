// SPDX-License-Identifier: MIT
// One direction of the network card: an arrow and a label over the rate.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

ColumnLayout {
    id: column
    property string symbol: ""
    property color tint: "white"
    property string label: ""
    property string rate: ""
    spacing: 2

    RowLayout {
        spacing: 4
        OstrelSymbol {
            name: column.symbol
            color: column.tint
            size: 10
        }
        Text {
            text: column.label
            color: OstrelTheme.muted
            font.pixelSize: 11
        }
    }
    Text {
        objectName: "rate"
        text: column.rate
        color: OstrelTheme.ink
        font.pixelSize: 20
        font.bold: true
        font.family: "monospace"
    }
}
