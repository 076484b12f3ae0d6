// SPDX-License-Identifier: MIT
// One row of an analysis list: its content laid out in a line on a `bg2` card, 10 points
// in from every edge. A list that acts on a click sets `clickable` and handles `clicked`;
// a click on a button inside the row is the button's own.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

Rectangle {
    id: card
    default property alias content: line.data
    property bool clickable: false
    property real inset: 10
    signal clicked
    signal contextMenuRequested(point position)

    implicitWidth: line.implicitWidth + 2 * card.inset
    implicitHeight: line.implicitHeight + 2 * card.inset
    radius: 8
    color: OstrelTheme.bg2
    clip: true

    HoverHandler {
        enabled: card.clickable
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: card.clickable
        onTapped: card.clicked()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => card.contextMenuRequested(eventPoint.position)
    }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.margins: card.inset
        spacing: 8
    }
}
