// SPDX-License-Identifier: MIT
// The monitor's line symbols (chip, memory, drive, battery, network, list, arrows), drawn
// so they take any colour and size.
import QtQuick

Canvas {
    id: symbol
    property string name: ""
    property color color: "white"
    implicitWidth: 11
    implicitHeight: 11

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = color
        ctx.fillStyle = color
        ctx.lineWidth = Math.max(1, Math.min(w, h) / 9)
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        if (name === "cpu") {
            ctx.rect(w * 0.24, h * 0.24, w * 0.52, h * 0.52)
            ctx.rect(w * 0.4, h * 0.4, w * 0.2, h * 0.2)
            for (const t of [0.38, 0.62]) {
                ctx.moveTo(w * t, h * 0.06); ctx.lineTo(w * t, h * 0.24)
                ctx.moveTo(w * t, h * 0.76); ctx.lineTo(w * t, h * 0.94)
                ctx.moveTo(w * 0.06, h * t); ctx.lineTo(w * 0.24, h * t)
                ctx.moveTo(w * 0.76, h * t); ctx.lineTo(w * 0.94, h * t)
            }
        } else if (name === "memorychip") {
            ctx.rect(w * 0.08, h * 0.22, w * 0.84, h * 0.44)
            for (const t of [0.25, 0.42, 0.58, 0.75]) {
                ctx.moveTo(w * t, h * 0.66); ctx.lineTo(w * t, h * 0.84)
            }
        } else if (name === "externaldrive") {
            ctx.rect(w * 0.06, h * 0.3, w * 0.88, h * 0.42)
            ctx.moveTo(w * 0.06, h * 0.5); ctx.lineTo(w * 0.94, h * 0.5)
            ctx.moveTo(w * 0.72, h * 0.61); ctx.lineTo(w * 0.8, h * 0.61)
        } else if (name === "battery.100") {
            ctx.rect(w * 0.04, h * 0.28, w * 0.8, h * 0.44)
            ctx.moveTo(w * 0.93, h * 0.42); ctx.lineTo(w * 0.93, h * 0.58)
            ctx.stroke()
            ctx.beginPath()
            ctx.rect(w * 0.14, h * 0.38, w * 0.6, h * 0.24)
            ctx.fill()
            return
        } else if (name === "network") {
            ctx.arc(w * 0.5, h * 0.5, Math.min(w, h) * 0.42, 0, Math.PI * 2)
            ctx.moveTo(w * 0.08, h * 0.5); ctx.lineTo(w * 0.92, h * 0.5)
            ctx.moveTo(w * 0.5, h * 0.08)
            ctx.bezierCurveTo(w * 0.22, h * 0.3, w * 0.22, h * 0.7, w * 0.5, h * 0.92)
            ctx.moveTo(w * 0.5, h * 0.08)
            ctx.bezierCurveTo(w * 0.78, h * 0.3, w * 0.78, h * 0.7, w * 0.5, h * 0.92)
        } else if (name === "list.bullet") {
            for (const t of [0.22, 0.5, 0.78]) {
                ctx.moveTo(w * 0.36, h * t); ctx.lineTo(w * 0.94, h * t)
            }
            ctx.stroke()
            ctx.beginPath()
            for (const t of [0.22, 0.5, 0.78]) {
                ctx.moveTo(w * 0.2, h * t)
                ctx.arc(w * 0.12, h * t, Math.min(w, h) * 0.08, 0, Math.PI * 2)
            }
            ctx.fill()
            return
        } else if (name === "arrow.down") {
            ctx.moveTo(w * 0.5, h * 0.1); ctx.lineTo(w * 0.5, h * 0.88)
            ctx.moveTo(w * 0.2, h * 0.58); ctx.lineTo(w * 0.5, h * 0.88); ctx.lineTo(w * 0.8, h * 0.58)
        } else if (name === "arrow.up") {
            ctx.moveTo(w * 0.5, h * 0.9); ctx.lineTo(w * 0.5, h * 0.12)
            ctx.moveTo(w * 0.2, h * 0.42); ctx.lineTo(w * 0.5, h * 0.12); ctx.lineTo(w * 0.8, h * 0.42)
        }
        ctx.stroke()
    }
}
