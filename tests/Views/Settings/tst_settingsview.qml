// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 200
    height: 100

    Component {
        id: windowComponent
        SettingsWindow {}
    }

    // A switch whose owner refuses every change.
    property bool refusedValue: false
    SettingsSwitchRow {
        id: stubborn
        objectName: "stubborn"
        width: 200
        text: "Refused"
        checked: root.refusedValue
        onToggledTo: on => root.refusedValue = false
    }

    TestCase {
        name: "SettingsView"
        when: windowShown

        function openWindow() {
            const window = createTemporaryObject(windowComponent, root)
            window.show()
            tryVerify(() => window.visible)
            const view = findChild(window.contentItem, "settingsView")
            verify(view)
            tryCompare(view.form, "apiKey", "xai-test")
            return window
        }
        function control(window, name) {
            const item = findChild(window.contentItem, name)
            verify(item, name)
            return item
        }
        function shoot(window, name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(window.contentItem))
            grabImage(window.contentItem).save(path)
        }

        function init() {
            aiFixture.setKey("xai-test")
        }

        function test_theFormShowsWhatIsStored() {
            const window = openWindow()
            compare(control(window, "apiKey").text, "xai-test")
            compare(control(window, "apiKey").echoMode, TextInput.Password)
            verify(control(window, "noExcludes").visible)
            verify(!control(window, "keyProblem").visible)
            compare(control(window, "startHiddenSwitch").checked, OstrelQuor.startHidden)
            compare(control(window, "diskAlertsSwitch").checked, OstrelQuor.diskAlerts)
            compare(window.width, 540)
            compare(window.height, 600)
            shoot(window, "settings")
        }

        function test_switchesChangeTheirOwners() {
            const window = openWindow()
            const hidden = control(window, "startHiddenSwitch")
            const before = OstrelQuor.startHidden
            mouseClick(hidden)
            compare(OstrelQuor.startHidden, !before)
            compare(hidden.checked, !before)
            mouseClick(hidden)
            compare(OstrelQuor.startHidden, before)

            const login = control(window, "openAtLoginSwitch")
            verify(!login.checked)
            mouseClick(login)
            tryVerify(() => login.checked)
            mouseClick(login)
            tryVerify(() => !login.checked)
        }

        function test_excludedFoldersAreListedAndRemoved() {
            const window = openWindow()
            const longPath = testSupport.homePath() + "/" + "a-very-long-folder-name/".repeat(12) + "end"
            testSupport.answerFolderPanel(longPath)
            mouseClick(control(window, "addExclude"))
            compare(ScanSession.excludes, [longPath])
            verify(!control(window, "noExcludes").visible)
            const row = control(window, "exclude")
            const path = findChild(row, "excludePath")
            compare(path.lineCount, 1)
            tryVerify(() => path.truncated)
            shoot(window, "settings-excluded")
            mouseClick(control(window, "removeExclude"))
            compare(ScanSession.excludes, [])
            tryVerify(() => control(window, "noExcludes").visible)
        }

        function test_aRefusedFlipShowsTheTruth() {
            const toggle = findChild(stubborn, "stubbornSwitch")
            mouseClick(toggle)
            verify(!toggle.checked)
            root.refusedValue = true
            verify(toggle.checked)
        }
    }
}
