// SPDX-License-Identifier: MIT
// The few line symbols the panels use, drawn so they take any colour.
import QtQuick

Canvas {
    id: symbol
    property string name: ""
    property color color: "white"
    property real lineWidth: 1.6
    implicitWidth: 14
    implicitHeight: 14

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = color
        ctx.lineWidth = lineWidth
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        if (name === "trash") {
            ctx.moveTo(w * 0.15, h * 0.25); ctx.lineTo(w * 0.85, h * 0.25)
            ctx.moveTo(w * 0.38, h * 0.25); ctx.lineTo(w * 0.42, h * 0.1); ctx.lineTo(w * 0.58, h * 0.1); ctx.lineTo(w * 0.62, h * 0.25)
            ctx.moveTo(w * 0.25, h * 0.25); ctx.lineTo(w * 0.3, h * 0.9); ctx.lineTo(w * 0.7, h * 0.9); ctx.lineTo(w * 0.75, h * 0.25)
        } else if (name === "chevron.up") {
            ctx.moveTo(w * 0.2, h * 0.65); ctx.lineTo(w * 0.5, h * 0.35); ctx.lineTo(w * 0.8, h * 0.65)
        } else if (name === "chevron.down") {
            ctx.moveTo(w * 0.2, h * 0.35); ctx.lineTo(w * 0.5, h * 0.65); ctx.lineTo(w * 0.8, h * 0.35)
        } else if (name === "text.viewfinder") {
            // Four corners framing three lines of text.
            const a = 0.1, b = 0.3, c = 0.7, d = 0.9
            ctx.moveTo(w * a, h * b); ctx.lineTo(w * a, h * a); ctx.lineTo(w * b, h * a)
            ctx.moveTo(w * c, h * a); ctx.lineTo(w * d, h * a); ctx.lineTo(w * d, h * b)
            ctx.moveTo(w * d, h * c); ctx.lineTo(w * d, h * d); ctx.lineTo(w * c, h * d)
            ctx.moveTo(w * b, h * d); ctx.lineTo(w * a, h * d); ctx.lineTo(w * a, h * c)
            ctx.moveTo(w * 0.32, h * 0.36); ctx.lineTo(w * 0.68, h * 0.36)
            ctx.moveTo(w * 0.32, h * 0.5); ctx.lineTo(w * 0.68, h * 0.5)
            ctx.moveTo(w * 0.32, h * 0.64); ctx.lineTo(w * 0.56, h * 0.64)
        } else if (name === "xmark") {
            ctx.moveTo(w * 0.25, h * 0.25); ctx.lineTo(w * 0.75, h * 0.75)
            ctx.moveTo(w * 0.75, h * 0.25); ctx.lineTo(w * 0.25, h * 0.75)
        }
        ctx.stroke()
    }
}
