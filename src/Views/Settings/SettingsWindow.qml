// SPDX-License-Identifier: MIT
// The Settings window: the form at its fixed size inside the usual margins.
import QtQuick
import QtQuick.Controls
import Mervane.Views

ApplicationWindow {
    id: window
    title: "Settings"
    width: 540
    height: 600
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: OstrelTheme.bg
    palette.window: OstrelTheme.bg
    palette.windowText: OstrelTheme.ink
    palette.base: OstrelTheme.bg3
    palette.text: OstrelTheme.ink
    palette.button: OstrelTheme.bg3
    palette.buttonText: OstrelTheme.ink
    palette.highlight: OstrelTheme.accent
    palette.highlightedText: "white"
    palette.mid: OstrelTheme.bg3
    palette.dark: OstrelTheme.bg2
    palette.light: Qt.lighter(OstrelTheme.bg3, 1.3)

    SettingsView {
        anchors.fill: parent
        anchors.margins: 20
    }
}
