// SPDX-License-Identifier: MIT
// A small indeterminate spinner.
import QtQuick

Canvas {
    id: spinner
    property color color: "white"
    implicitWidth: 16
    implicitHeight: 16

    onColorChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.lineWidth = 2
        ctx.lineCap = "round"
        ctx.strokeStyle = Qt.rgba(color.r, color.g, color.b, 0.25)
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 2)
        ctx.stroke()
        ctx.strokeStyle = color
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 0.6)
        ctx.stroke()
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.visible
    }
}
