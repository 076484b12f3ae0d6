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
        } else if (name === "magnifyingglass") {
            ctx.arc(w * 0.42, h * 0.42, w * 0.28, 0, 2 * Math.PI)
            ctx.moveTo(w * 0.63, h * 0.63); ctx.lineTo(w * 0.88, h * 0.88)
        } else if (name === "folder") {
            ctx.moveTo(w * 0.1, h * 0.22); ctx.lineTo(w * 0.4, h * 0.22); ctx.lineTo(w * 0.5, h * 0.34)
            ctx.lineTo(w * 0.9, h * 0.34); ctx.lineTo(w * 0.9, h * 0.82); ctx.lineTo(w * 0.1, h * 0.82)
            ctx.closePath()
        } else if (name === "doc") {
            ctx.moveTo(w * 0.24, h * 0.1); ctx.lineTo(w * 0.58, h * 0.1); ctx.lineTo(w * 0.78, h * 0.3)
            ctx.lineTo(w * 0.78, h * 0.9); ctx.lineTo(w * 0.24, h * 0.9); ctx.closePath()
            ctx.moveTo(w * 0.58, h * 0.1); ctx.lineTo(w * 0.58, h * 0.3); ctx.lineTo(w * 0.78, h * 0.3)
        } else if (name === "xmark") {
            ctx.moveTo(w * 0.25, h * 0.25); ctx.lineTo(w * 0.75, h * 0.75)
            ctx.moveTo(w * 0.75, h * 0.25); ctx.lineTo(w * 0.25, h * 0.75)
        }
        ctx.stroke()
    }
}
