// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 900
    height: 1000

    Component {
        id: fakeView
        PulseView {
            anchors.fill: parent
        }
    }
    Component {
        id: liveView
        PulseView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "PulseView"
        when: windowShown

        function makeView(processes, delayMs) {
            return createTemporaryObject(fakeView, root, {
                "monitor": testSupport.fakeMonitor(processes, delayMs || 0)
            })
        }

        // Saves a picture of `view` when the run asks for pictures.
        function shoot(view, name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(view))
            let saved = false
            view.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }

        function text(view, name) {
            const item = findChild(view, name)
            verify(item, name)
            return item.text
        }

        function test_headerAndPlaceholderBeforeTheFirstSample() {
            const view = makeView(3, 1500)
            verify(testSupport.waitForPolish(view))
            verify(findChild(view, "pulseTitle").visible)
            verify(findChild(view, "liveBadge").visible)
            verify(!findChild(view, "pulseSubtitle").visible)
            verify(findChild(view, "pulsePlaceholder").visible)
            verify(!findChild(view, "pulseCards").visible)
            verify(!findChild(view, "networkCard").visible)
            verify(!findChild(view, "processBox").visible)
            shoot(view, "pulseview-placeholder")
            verify(!view.monitor.hasSample)
        }

        function test_cardsOfASample() {
            const view = makeView(3)
            tryVerify(() => view.monitor.hasSample, 5000)
            verify(!findChild(view, "pulsePlaceholder").visible)
            compare(text(view, "pulseSubtitle"), "AMD EPYC · 8 Cores")
            compare(text(view, "cpuLoad"), "100.0%")
            compare(text(view, "cpuUser"), "User 70.0%")
            compare(text(view, "cpuSys"), "Sys 40.0%")
            compare(text(view, "memUsed"), "12.0 GB")
            compare(text(view, "memCaption"), "of 16.0 GB (75%)")
            compare(findChild(view, "memBar").fraction, 0.75)
            compare(text(view, "diskPercent"), "75%")
            compare(text(view, "diskCaption"), "750.0 GB used · 250.0 GB free")
            compare(findChild(view, "diskBar").fill, OstrelTheme.warning)
            compare(text(view, "batteryHeadline"), "AC Power")
            compare(text(view, "batteryCaption"), "Connected to Power Adapter")
            compare(findChild(findChild(view, "netDown"), "rate").text, "512 B/s")
            compare(findChild(findChild(view, "netUp"), "rate").text, "1.5 KB/s")
            compare(findChild(view, "cpuSparkline").values.length, 60)
            compare(findChild(view, "cpuSparkline").values[59], 100)
        }

        function test_processTable() {
            const view = makeView(3)
            tryVerify(() => view.monitor.hasSample, 5000)
            compare(text(view, "processCount"), "3 active")
            verify(!findChild(view, "noProcesses").visible)
            const rows = findChild(view, "processRows")
            compare(rows.count, 3)
            const first = rows.itemAt(0)
            compare(findChild(first, "processName").text, "kworker/R-rcu_gp")
            compare(findChild(first, "processCpu").text, "12.3%")
            compare(findChild(first, "processMemory").text, "1.5 MB")
            compare(findChild(rows.itemAt(1), "processName").text, "a) b")
            // The two cards of a grid row share its width and its height.
            const cards = findChild(view, "pulseCards").children
            compare(cards[0].width, cards[1].width)
            compare(cards[0].height, cards[1].height)
            verify(cards[1].height >= 130)
        }

        function test_noProcesses() {
            const view = makeView(0)
            tryVerify(() => view.monitor.hasSample, 5000)
            compare(text(view, "processCount"), "0 active")
            verify(findChild(view, "noProcesses").visible)
            compare(findChild(view, "processRows").count, 0)
            shoot(view, "pulseview-no-processes")
        }

        function test_liveMachine() {
            const view = createTemporaryObject(liveView, root)
            verify(view.monitor.active)
            tryVerify(() => view.monitor.hasSample, 10000)
            const count = findChild(view, "processRows").count
            verify(count > 0 && count <= 8)
            compare(text(view, "processCount"), count + " active")
            // Let a few samples come so the chart and rates have something to show.
            const history = () => view.monitor.cpuHistory
            tryVerify(() => history()[57] > 0 || history()[58] > 0, 5000)
            shoot(view, "pulseview")
            view.visible = false
            verify(!view.monitor.active)
        }
    }
}
