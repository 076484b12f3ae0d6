// SPDX-License-Identifier: MIT
// The memory card: memory in use, of the total, and its share as a bar.
import QtQuick
import Mervane.App
import Mervane.Views

PulseCard {
    id: card
    required property PulseMonitor monitor
    title: "Memory Pressure"
    symbol: "memorychip"
    tint: OstrelTheme.accent2

    PulseHeadline {
        objectName: "memUsed"
        text: card.monitor.memUsed
    }
    PulseCaption {
        objectName: "memCaption"
        text: card.monitor.memCaption
    }
    PulseUsageBar {
        objectName: "memBar"
        fraction: card.monitor.memFraction
        fill: OstrelTheme.accent
        fillEnd: OstrelTheme.accent2
    }
}
