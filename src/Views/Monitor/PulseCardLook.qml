// SPDX-License-Identifier: MIT
// The card look behind the monitor's cards and process box: a bg2 rounded rectangle with a
// faint white outline over a soft black shadow (0.35, radius 8, 3 down). Fill a card's
// area with it and put the content above.
pragma ComponentBehavior: Bound
import QtQuick
import Mervane.Views

Item {
    id: look
    property real radius: 12
    property real strokeOpacity: 0.08

    // The shadow: rings of falling opacity around the card, shifted down; the opaque card
    // hides all but their outer edges.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: -spread
            y: 3 - spread
            width: look.width + 2 * spread
            height: look.height + 2 * spread
            radius: look.radius + spread
            color: "black"
            opacity: 0.35 * (4 - index) / 10
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: look.radius
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, look.strokeOpacity)
    }
}
