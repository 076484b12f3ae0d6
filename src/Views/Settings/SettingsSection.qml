// SPDX-License-Identifier: MIT
// One group of the Settings form: a plain header over a card holding its rows.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

ColumnLayout {
    id: section
    property string title
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 6

    Text {
        text: section.title
        color: OstrelTheme.secondary
        font.pixelSize: 12
        font.weight: Font.DemiBold
        Layout.leftMargin: 4
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 20
        radius: 10
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.07)
        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 10
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 8
        }
    }
}
