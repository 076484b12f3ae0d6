// SPDX-License-Identifier: MIT
// The raised-card look around one content item: a `bg2` rounded rectangle behind it, a
// white outline of `strokeOpacity` over it and a soft shadow below. The content is
// neither padded nor clipped: pad it with `padding` (0 unless set).
import QtQuick
import QtQuick.Controls
import Mervane.Views

Pane {
    id: card
    property real radius: 12
    property real strokeOpacity: 0.1
    // Over the content, so the outline stays visible whatever the content draws.
    property Item outline: Rectangle {
        parent: card
        z: 2
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, card.strokeOpacity)
    }

    padding: 0

    background: Item {
        OstrelShadow {
            id: shadow
            anchors.fill: parent
            anchors.margins: -shadow.margin
            cornerRadius: card.radius
            radius: 8
            offsetY: 3
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        Rectangle {
            objectName: "cardFill"
            anchors.fill: parent
            radius: card.radius
            color: OstrelTheme.bg2
        }
    }
}
