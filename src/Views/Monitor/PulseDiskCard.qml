// SPDX-License-Identifier: MIT
// The disk card: the boot volume's used share, used and free bytes, and a bar tinted by
// how full it is.
import QtQuick
import Mervane.App
import Mervane.Views

PulseCard {
    id: card
    required property PulseMonitor monitor
    title: "Disk Storage"
    symbol: "externaldrive"
    tint: card.monitor.diskTint

    PulseHeadline {
        objectName: "diskPercent"
        text: card.monitor.diskPercent
    }
    PulseCaption {
        objectName: "diskCaption"
        text: card.monitor.diskCaption
    }
    PulseUsageBar {
        objectName: "diskBar"
        fraction: card.monitor.diskFraction
        fill: card.monitor.diskTint
    }
}
