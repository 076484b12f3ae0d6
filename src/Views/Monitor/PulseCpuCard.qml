// SPDX-License-Identifier: MIT
// The CPU card: the load of the last sample, its user and system shares, and the chart of
// the last 60 loads.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

PulseCard {
    id: card
    required property PulseMonitor monitor
    title: "CPU Load"
    symbol: "cpu"
    tint: OstrelTheme.accent

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        PulseHeadline {
            objectName: "cpuLoad"
            text: card.monitor.cpuLoad
            Layout.alignment: Qt.AlignBaseline
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "cpuUser"
            text: card.monitor.cpuUser
            color: OstrelTheme.accent
            font.pixelSize: 10
            font.family: "monospace"
            Layout.alignment: Qt.AlignBaseline
        }
        Text {
            objectName: "cpuSys"
            text: card.monitor.cpuSys
            color: OstrelTheme.error
            opacity: 0.85
            font.pixelSize: 10
            font.family: "monospace"
            Layout.alignment: Qt.AlignBaseline
        }
    }
    Sparkline {
        objectName: "cpuSparkline"
        values: card.monitor.cpuHistory
        color: OstrelTheme.accent
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        Layout.topMargin: 4
    }
}
