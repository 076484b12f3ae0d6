// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 1000
    height: 680
    property int spacesPassedOn: 0

    // The pane's parent sees the space bar only when the pane passes it on.
    Item {
        anchors.fill: parent
        Keys.onSpacePressed: root.spacesPassedOn += 1
        DiskMapView {
            id: pane
            anchors.fill: parent
        }
    }

    TestCase {
        name: "DiskMapView"
        when: windowShown

        function init() {
            testSupport.setRestoring(false)
            testSupport.setErrorMessage("")
            testSupport.setProgress("", 0)
            root.spacesPassedOn = 0
        }
        function cleanup() {
            verify(testSupport.waitForSession())
            testSupport.setStatus(ScanSession.current.isValid ? "complete" : "idle")
            QuickLook.close()
        }

        function useMap(withMap) {
            if (withMap && !ScanSession.current.isValid)
                verify(testSupport.mapFixture() !== "")
            if (!withMap)
                testSupport.clearMap()
        }
        function shoot(name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(pane))
            let saved = false
            pane.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }
        function faceItem(name) {
            return findChild(findChild(pane, "faceLoader").item, name)
        }

        function test_faces_data() {
            return [
                { tag: "idle, no map", map: false, status: "idle", face: "welcome" },
                { tag: "idle, map", map: true, status: "idle", face: "welcome" },
                { tag: "complete, map", map: true, status: "complete", face: "mapped" },
                { tag: "scanning, map", map: true, status: "scanning", face: "rescan" },
                { tag: "error, map", map: true, status: "error", face: "failed" },
                { tag: "scanning, no map", map: false, status: "scanning", face: "progress" },
                { tag: "complete, no map", map: false, status: "complete", face: "welcome" },
                { tag: "error, no map", map: false, status: "error", face: "failed" }
            ]
        }
        function test_faces(data) {
            useMap(data.map)
            testSupport.setStatus(data.status)
            compare(pane.face, data.face)
            const showsMap = data.face === "mapped" || data.face === "rescan"
            compare(findChild(pane, "mappedLoader").active, showsMap)
            compare(findChild(pane, "rescanBanner").visible, data.face === "rescan")
            compare(findChild(pane, "faceLoader").active, !showsMap)
            const marks = { welcome: "welcomeScanHome", progress: "progressRing", failed: "failedMessage" }
            if (!showsMap)
                verify(faceItem(marks[data.face]), data.face)
        }

        function test_restoringShowsTheBarePane() {
            useMap(false)
            testSupport.setStatus("idle")
            testSupport.setRestoring(true)
            compare(pane.face, "bare")
            verify(!findChild(pane, "faceLoader").active)
            verify(!findChild(pane, "mappedLoader").active)
            testSupport.setRestoring(false)
            compare(pane.face, "welcome")
        }

        function test_progressRingAndTexts() {
            useMap(false)
            testSupport.setStatus("scanning")
            const ring = faceItem("progressRing")
            compare(ring.arcEnd, 0.05) // never less than 5 % of the circle
            compare(faceItem("progressPercent").text, "0%")
            compare(faceItem("progressLine").text, "Walking directory tree")
            testSupport.setProgress("Scanning started…", 0.999)
            compare(faceItem("progressPercent").text, "99%")
            compare(faceItem("progressLine").text, "Scanning started…")
            tryCompare(ring, "arcEnd", 0.999, 2000)
            testSupport.setProgress("/data/photos", 1)
            compare(faceItem("progressPercent").text, "100%")
            shoot("map-pane-progress")
            mouseClick(faceItem("progressCancel"))
            compare(ScanSession.status, "idle")
            compare(pane.face, "welcome")
        }

        function test_rescanBanner() {
            useMap(true)
            testSupport.setStatus("scanning")
            const banner = findChild(pane, "rescanBanner")
            compare(findChild(banner, "bannerLine").text, "Scanning…")
            testSupport.setProgress("/data/Videos", 0.427)
            compare(findChild(banner, "bannerLine").text, "/data/Videos")
            compare(findChild(banner, "bannerPercent").text, "42%")
            shoot("map-pane-rescan")
            mouseClick(findChild(banner, "bannerCancel"))
            compare(ScanSession.status, "complete")
            compare(pane.face, "mapped")
            verify(!banner.visible)
        }

        function test_errorScreenAndTryAgain() {
            useMap(false)
            const message = "Nothing readable at /gone. Grant Full Disk Access or pick another folder."
            testSupport.setStatus("error")
            testSupport.setErrorMessage(message)
            compare(faceItem("failedMessage").text, message)
            shoot("map-pane-error")
            mouseClick(faceItem("failedTryAgain"))
            compare(ScanSession.scanRoot, ScanSession.homePath)
        }

        function test_welcomeStartsScans() {
            useMap(false)
            testSupport.setStatus("idle")
            shoot("map-pane-welcome")
            mouseClick(faceItem("welcomeChoose")) // the panel is cancelled: nothing starts
            compare(ScanSession.status, "idle")
            mouseClick(faceItem("welcomeScanHome"))
            compare(ScanSession.scanRoot, ScanSession.homePath)
            compare(ScanSession.pane, "map")
        }

        function test_spaceOnlyWithAFocusedNode() {
            useMap(true)
            testSupport.setStatus("complete")
            pane.forceActiveFocus()
            testSupport.clearFocus()
            keyClick(Qt.Key_Space)
            compare(root.spacesPassedOn, 1)
            verify(!QuickLook.open)

            const file = ScanSession.current.children()[0]
            ScanSession.focused = file
            keyClick(Qt.Key_Space)
            compare(root.spacesPassedOn, 1)
            verify(QuickLook.open)
            compare(QuickLook.path, file.path)
        }
    }
}
