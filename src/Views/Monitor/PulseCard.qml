// SPDX-License-Identifier: MIT
// The frame of a metric card: a header (symbol in the tint, title), the content stacked
// 8 apart under it, 14 of inset, at least 130 tall, on the card look.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

Item {
    id: card
    property string title: ""
    property string symbol: ""
    property color tint: OstrelTheme.accent
    default property alias content: body.data

    implicitWidth: frame.implicitWidth + 28
    implicitHeight: Math.max(130, frame.implicitHeight + 28)

    OstrelCardModifier {
        anchors.fill: parent
        strokeOpacity: 0.08
    }

    ColumnLayout {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 8

        RowLayout {
            spacing: 6
            Layout.fillWidth: true
            OstrelSymbol {
                size: 11
                name: card.symbol
                color: card.tint
            }
            Text {
                objectName: "cardTitle"
                text: card.title
                color: OstrelTheme.muted
                font.pixelSize: 11
                font.bold: true
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            id: body
            spacing: 8
            Layout.fillWidth: true
        }
    }
}
