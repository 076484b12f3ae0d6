// SPDX-License-Identifier: MIT
// The battery card: the charge and the power source, or "AC Power" without a battery.
import QtQuick
import Mervane.App
import Mervane.Views

PulseCard {
    id: card
    required property PulseMonitor monitor
    title: "Battery & Power"
    symbol: "battery.100"
    tint: OstrelTheme.success

    PulseHeadline {
        objectName: "batteryHeadline"
        text: card.monitor.batteryHeadline
    }
    PulseCaption {
        objectName: "batteryCaption"
        text: card.monitor.batteryCaption
    }
}
