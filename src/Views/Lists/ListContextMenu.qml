// SPDX-License-Identifier: MIT
// A row's context menu in the window's dark colours rather than the style's light ones.
import QtQuick
import QtQuick.Controls
import Mervane.Views

Menu {
    palette.window: OstrelTheme.bg3
    palette.base: OstrelTheme.bg3
    palette.windowText: OstrelTheme.ink
    palette.text: OstrelTheme.ink
    palette.buttonText: OstrelTheme.ink
    palette.highlight: OstrelTheme.accent
    palette.highlightedText: "white"
    palette.light: OstrelTheme.bg3
    palette.mid: OstrelTheme.bg2
    palette.dark: OstrelTheme.bg
    palette.shadow: "black"
}
