// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 1100
    height: 760
    property int clicksBeneath: 0

    // What the gate lies over.
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicksBeneath += 1
    }
    // As the main window lays it.
    Loader {
        id: gateLoader
        anchors.fill: parent
        active: AccessController.showGate
        sourceComponent: AccessGateView {}
    }

    TestCase {
        name: "AccessGateView"
        when: windowShown

        function init() {
            testSupport.setAccessGranted(false)
            AccessController.showGate = true
            root.clicksBeneath = 0
            verify(gateLoader.item)
        }
        function cleanup() {
            AccessController.showGate = false
        }
        function item(name) {
            const found = findChild(gateLoader.item, name)
            verify(found, name)
            return found
        }

        function test_goneWithinOneTickOnceAccessIsFound() {
            const probes = testSupport.accessProbes()
            wait(100)
            verify(gateLoader.item) // no access yet: the gate stays
            testSupport.setAccessGranted(true)
            tryVerify(() => !gateLoader.item, 2000) // the 1.5 s check, without a click
            verify(testSupport.accessProbes() > probes)
            verify(AccessController.isGranted)
        }

        function test_backdropClicksDoNothing() {
            mouseClick(item("gateBackdrop"), 10, 10)
            mouseClick(item("gateBackdrop"), root.width - 10, root.height - 10)
            verify(gateLoader.item)
            compare(root.clicksBeneath, 0)
        }

        function test_checkAgainWithoutAccessKeepsTheGate() {
            const probes = testSupport.accessProbes()
            mouseClick(item("gateCheck"))
            compare(testSupport.accessProbes(), probes + 1)
            verify(gateLoader.item)
        }

        function test_notNowHidesTheGate() {
            mouseClick(item("gateNotNow"))
            verify(!AccessController.showGate)
            verify(!gateLoader.item)
        }

        function test_grantRevealsAndRelaunchQuitsLater() {
            mouseClick(item("gateGrant"))
            compare(testSupport.lastRevealed(), AccessController.appPath)
            verify(gateLoader.item)
            const launches = testSupport.relaunches()
            const quits = testSupport.quits()
            mouseClick(item("gateRelaunch"))
            compare(testSupport.relaunches(), launches + 1)
            compare(testSupport.quits(), quits)
            tryVerify(() => testSupport.quits() === quits + 1, 2000) // 0.25 s later
        }

        function test_cardLayout() {
            const card = item("gateCard")
            compare(card.width, 540)
            const explanation = item("gateExplanation")
            verify(explanation.lineCount > 1)
            verify(!explanation.truncated)
            verify(card.height < root.height)
            compare(item("gateAppPath").text, AccessController.appPath)
            const path = testSupport.shotPath("access-gate")
            if (path !== "") {
                verify(testSupport.waitForPolish(gateLoader.item))
                let saved = false
                root.grabToImage(result => saved = result.saveToFile(path))
                tryVerify(() => saved, 5000)
            }
        }
    }
}
