// SPDX-License-Identifier: MIT
// The pane's title, painted with a gradient from the accent to the second accent.
import QtQuick
import Mervane.Views

Canvas {
    id: title
    property string text: "Live System Pulse"

    implicitWidth: Math.ceil(metrics.advanceWidth(title.text)) + 2
    implicitHeight: Math.ceil(metrics.height)
    baselineOffset: metrics.ascent

    // The canvas takes only a family the font database knows, not an alias such as
    // "Sans Serif": ask a text item which family it got.
    Text {
        id: probe
        visible: false
        font.pixelSize: 24
        font.bold: true
    }
    FontMetrics {
        id: metrics
        font: probe.font
    }

    onTextChanged: requestPaint()
    onWidthChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const fill = ctx.createLinearGradient(0, 0, width, 0)
        fill.addColorStop(0, OstrelTheme.accent)
        fill.addColorStop(1, OstrelTheme.accent2)
        ctx.fillStyle = fill
        ctx.font = "bold 24px \"" + probe.fontInfo.family + "\""
        ctx.textBaseline = "alphabetic"
        ctx.fillText(text, 0, metrics.ascent)
    }
}
