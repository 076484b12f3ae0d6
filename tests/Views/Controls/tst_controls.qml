// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import QtTest
import Mervane.App
import Mervane.Views

Rectangle {
    id: root
    width: 620
    height: 460
    color: OstrelTheme.bg

    Component {
        id: pillComponent
        OstrelPill { text: "Apps"; symbol: "square.grid.2x2"; tint: OstrelTheme.accent2 }
    }
    Component {
        id: primaryComponent
        OstrelPrimaryButton { text: "Scan" }
    }
    Component {
        id: secondaryComponent
        OstrelSecondaryButton { text: "Choose…" }
    }
    FontMetrics {
        id: metrics
        font.pixelSize: 20
        font.bold: true
    }
    Component {
        id: gaugeComponent
        RadialStorageGauge { width: 220 }
    }

    // Every control side by side, for looking at.
    Component {
        id: sheetComponent
        Rectangle {
            width: root.width
            height: root.height
            color: OstrelTheme.bg
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 14
                RowLayout {
                    spacing: 8
                    OstrelPill { text: "Map"; symbol: "square.split.2x2"; active: true }
                    OstrelPill { text: "Apps"; symbol: "square.grid.2x2"; tint: OstrelTheme.accent2 }
                    OstrelPill { text: "Pulse"; symbol: "waveform.path.ecg"; tint: OstrelTheme.success }
                    OstrelPill { symbol: "sparkles"; tint: OstrelTheme.warning; active: true }
                    OstrelPill { symbol: "text.viewfinder"; tint: OstrelTheme.cyan }
                    OstrelPill { text: "Grew"; tint: OstrelTheme.warning; active: true }
                }
                RowLayout {
                    spacing: 20
                    OstrelCardModifier {
                        Layout.preferredWidth: 250
                        radius: 12
                        strokeOpacity: 0.1
                        padding: 12
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 8
                            RadialStorageGauge {
                                usedPercent: 82.4
                                usedBytes: 412 * 1073741824
                                totalBytes: 500 * 1073741824
                                freeBytes: 88 * 1073741824
                            }
                            OstrelPrimaryButton { text: "Scan Full Mac"; symbol: "externaldrive.badge.timemachine" }
                            RowLayout {
                                spacing: 6
                                OstrelSecondaryButton { text: "Scan Home"; symbol: "house.fill" }
                                OstrelSecondaryButton { text: "Choose…"; symbol: "folder.fill" }
                            }
                            OstrelSecondaryButton {
                                text: "Cancel Scan"
                                symbol: "xmark.circle.fill"
                                labelColor: OstrelTheme.error
                            }
                            OstrelPrimaryButton { text: "Scanning"; enabledLook: false; enabled: false }
                        }
                    }
                    GridLayout {
                        columns: 2
                        Layout.alignment: Qt.AlignTop
                        Repeater {
                            model: [0, 74.99, 89.99, 130]
                            RadialStorageGauge {
                                required property real modelData
                                Layout.preferredWidth: 150
                                usedPercent: modelData
                                usedBytes: modelData * 1e9
                                totalBytes: 100e9
                                freeBytes: Math.max(0, 100e9 - modelData * 1e9)
                            }
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_pillsOnAndOff() {
            const pill = createTemporaryObject(pillComponent, root)
            const text = findChild(pill, "pillText")
            const background = findChild(pill, "pillBackground")
            compare(text.color, OstrelTheme.muted)
            compare(findChild(pill, "pillSymbol").color, OstrelTheme.muted)
            compare(background.color, Qt.rgba(1, 1, 1, 0.04))
            compare(background.border.color, Qt.rgba(1, 1, 1, 0.08))
            compare(pill.font.weight, Font.Normal)

            pill.active = true
            const t = OstrelTheme.accent2
            compare(text.color, t)
            compare(background.color, Qt.rgba(t.r, t.g, t.b, 0.18))
            compare(background.border.color, Qt.rgba(t.r, t.g, t.b, 0.45))
            compare(pill.font.weight, Font.DemiBold)

            // The style only draws: a click does not switch the chip.
            let clicks = 0
            pill.clicked.connect(() => ++clicks)
            mouseClick(pill)
            compare(clicks, 1)
            verify(pill.active)
        }

        function test_buttonLooks() {
            const primary = createTemporaryObject(primaryComponent, root)
            compare(primary.opacity, 1.0)
            mousePress(primary)
            compare(primary.opacity, 0.75)
            mouseRelease(primary)
            primary.enabledLook = false
            compare(primary.opacity, 0.75)
            mousePress(primary)
            compare(primary.opacity, 0.75)
            mouseRelease(primary)

            const secondary = createTemporaryObject(secondaryComponent, root)
            secondary.enabled = false
            compare(secondary.opacity, 1.0)
        }

        function test_gauge_data() {
            return [
                { tag: "74.99", p: 74.99, text: "74%", color: OstrelTheme.success },
                { tag: "75", p: 75, text: "75%", color: OstrelTheme.warning },
                { tag: "89.99", p: 89.99, text: "89%", color: OstrelTheme.warning },
                { tag: "90", p: 90, text: "90%", color: OstrelTheme.error },
                { tag: "0", p: 0, text: "0%", color: OstrelTheme.success },
                { tag: "130", p: 130, text: "100%", color: OstrelTheme.error },
            ]
        }
        function test_gauge(row) {
            const gauge = createTemporaryObject(gaugeComponent, root, { usedPercent: row.p })
            compare(findChild(gauge, "gaugePercent").text, row.text)
            compare(findChild(gauge, "gaugeFull").color, row.color)
            compare(findChild(gauge, "gaugeRing").statusColor, row.color)
        }

        function test_gaugeArcAndBytes() {
            const gauge = createTemporaryObject(gaugeComponent, root)
            const ring = findChild(gauge, "gaugeRing")
            compare(ring.arcEnd, 0.15)
            gauge.usedPercent = 130
            compare(ring.arcEnd, 0.85)
            compare(findChild(gauge, "gaugeBytes").text, "0 B / 0 B")
            compare(findChild(gauge, "gaugeFree").text, "0 B free")
            gauge.usedBytes = 5 * 1073741824 * 1024
            gauge.totalBytes = 8 * 1073741824 * 1024
            compare(findChild(gauge, "gaugeBytes").text, "5.0 TB / 8.0 TB")
        }

        // The fill runs from the top-leading to the bottom-trailing corner over the button's
        // own proportions: on a wide button the colour still changes from top to bottom.
        function test_primaryGradientRunsCornerToCorner() {
            const primary = createTemporaryObject(primaryComponent, root, { width: 260 })
            verify(testSupport.waitForPolish(primary))
            const image = grabImage(primary)
            const h = primary.height
            const topLeft = image.pixel(12, 4), bottomLeft = image.pixel(12, h - 5)
            const topRight = image.pixel(248, 4), bottomRight = image.pixel(248, h - 5)
            verify(topLeft.b - bottomLeft.b > 0.06, "darker at the bottom of the leading edge")
            verify(topRight.b - bottomRight.b > 0.06, "darker at the bottom of the trailing edge")
            verify(topLeft.b - bottomRight.b > 0.2, "darkest in the bottom-trailing corner")
            verify(Math.abs(topRight.b - bottomLeft.b) < 0.06, "the other diagonal halfway")
        }

        // A font whose digits differ in width, if the machine has one.
        function proportionalDigitsFont() {
            for (const family of Qt.fontFamilies()) {
                metrics.font.family = family
                const widths = Array.from("0123456789", digit => metrics.advanceWidth(digit))
                if (Math.max(...widths) - Math.min(...widths) > 1)
                    return family
            }
            return ""
        }
        function test_gaugeDigitsKeepTheirWidth() {
            const gauge = createTemporaryObject(gaugeComponent, root, { usedPercent: 11 })
            const percent = findChild(gauge, "gaugePercent")
            const family = proportionalDigitsFont()
            if (family === "")
                skip("no font with digits of different widths here")
            percent.font.family = family
            waitForItemPolished(percent)
            const narrow = percent.width
            gauge.usedPercent = 88
            compare(percent.text, "88%")
            waitForItemPolished(percent)
            compare(percent.width, narrow)
            gauge.usedPercent = 100
            waitForItemPolished(percent)
            verify(percent.width > narrow)
        }

        function test_sheet() {
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(testSupport.waitForPolish(sheet))
            const path = testSupport.shotPath("controls")
            if (path !== "") grabImage(sheet).save(path)
        }
    }
}
