// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import QtTest
import Mervane.Views

Item {
    id: root
    width: 400
    height: 100

    ColumnLayout {
        width: 400
        spacing: 0
        KindBreakdownBar {
            id: bar
            Layout.fillWidth: true
        }
        Item {
            id: below
            implicitHeight: 10
        }
    }

    TestCase {
        name: "KindBreakdownBar"
        when: windowShown

        function slice(kind, fraction) {
            return { kind: kind, bytes: Math.round(fraction * 1000), fraction: fraction }
        }
        function legendTexts() {
            const legend = findChild(bar, "kindLegend")
            const texts = []
            for (let i = 0; i < legend.count; ++i)
                texts.push(findChild(legend.itemAt(i), "legendName").text + " "
                           + findChild(legend.itemAt(i), "legendShare").text)
            return texts
        }

        function test_noSlicesTakeNoSpace() {
            bar.slices = []
            verify(!bar.visible)
            tryCompare(below, "y", 0)
        }

        function test_oneKindFillsTheBar() {
            bar.slices = [slice("video", 1)]
            verify(bar.visible)
            const strip = findChild(bar, "kindStrip")
            // Shown again after the empty case, the bar waits for its layout.
            tryVerify(() => strip.width > 0)
            compare(strip.segments.length, 1)
            compare(strip.segments[0].width, strip.width)
            compare(legendTexts(), ["Video 100%"])
        }

        function test_eightKindsAndTinyShares() {
            bar.slices = [slice("video", 0.5), slice("image", 0.2), slice("document", 0.12),
                          slice("code", 0.1), slice("archive", 0.04), slice("disk", 0.036),
                          slice("other", 0.003), slice("app", 0.001)]
            const strip = findChild(bar, "kindStrip")
            compare(strip.segments.length, 8)
            compare(strip.segments[7].width, 2) // however small the share
            compare(legendTexts(), ["Video 50%", "Image 20%", "Document 12%", "Developer 10%",
                                    "Archive 4%", "Disk image 4%"])
        }
    }
}
