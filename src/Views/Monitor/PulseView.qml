// SPDX-License-Identifier: MIT
// The live system monitor pane: the CPU's name, four metric cards, the network card and
// the busiest processes, sampled once a second while the pane is shown. Made afresh each
// time the pane is shown, so it starts from the placeholder and an empty load history.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: root
    // The pane's own sampler unless one is given.
    property PulseMonitor monitor: PulseMonitor {}
    color: OstrelTheme.bg

    Binding {
        target: root.monitor
        property: "active"
        value: root.visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 18

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 4
                    baselineOffset: title.y + title.baselineOffset
                    Layout.alignment: Qt.AlignBaseline
                    PulseTitle {
                        id: title
                        objectName: "pulseTitle"
                    }
                    NameText {
                        objectName: "pulseSubtitle"
                        visible: root.monitor.hasSample
                        text: root.monitor.subtitle
                        color: OstrelTheme.muted
                        font.pixelSize: 12
                        font.family: "monospace"
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                PulseLiveBadge {
                    objectName: "liveBadge"
                    Layout.alignment: Qt.AlignBaseline
                }
            }

            GridLayout {
                objectName: "pulseCards"
                visible: root.monitor.hasSample
                columns: 2
                rowSpacing: 12
                columnSpacing: 12
                Layout.fillWidth: true

                PulseCpuCard {
                    monitor: root.monitor
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 100
                }
                PulseMemoryCard {
                    monitor: root.monitor
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 100
                }
                PulseDiskCard {
                    monitor: root.monitor
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 100
                }
                PulseBatteryCard {
                    monitor: root.monitor
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 100
                }
            }

            PulseNetworkCard {
                objectName: "networkCard"
                visible: root.monitor.hasSample
                monitor: root.monitor
                Layout.fillWidth: true
            }

            PulseProcessTable {
                objectName: "processBox"
                visible: root.monitor.hasSample
                monitor: root.monitor
                Layout.fillWidth: true
            }

            RowLayout {
                objectName: "pulsePlaceholder"
                visible: !root.monitor.hasSample
                spacing: 8
                Layout.topMargin: 40
                PulseSpinner {
                    color: OstrelTheme.accent
                }
                Text {
                    text: "Initializing macOS kernel telemetry sensors…"
                    color: OstrelTheme.muted
                    font.pixelSize: 12
                }
            }
        }
    }
}
