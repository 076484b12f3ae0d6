// SPDX-License-Identifier: MIT
// One of the title bar's pane switches: drawn active while the session shows its pane,
// and a click shows that pane.
import QtQuick
import Mervane.App
import Mervane.Views

OstrelPill {
    id: pill
    // The session's pane name this pill shows: "map", "apps" or "monitor".
    property string pane: ""

    active: ScanSession.pane === pill.pane
    font.pixelSize: 11
    font.weight: Font.Medium
    onClicked: ScanSession.pane = pill.pane
}
