// SPDX-License-Identifier: MIT
// The network card: download and upload rates side by side.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

PulseCard {
    id: card
    required property PulseMonitor monitor
    title: "Network Throughput"
    symbol: "network"
    tint: OstrelTheme.cyan

    RowLayout {
        spacing: 32
        Layout.fillWidth: true
        PulseRateColumn {
            objectName: "netDown"
            symbol: "arrow.down"
            tint: OstrelTheme.cyan
            label: "Download"
            rate: card.monitor.netDown
        }
        PulseRateColumn {
            objectName: "netUp"
            symbol: "arrow.up"
            tint: OstrelTheme.accent2
            label: "Upload"
            rate: card.monitor.netUp
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
