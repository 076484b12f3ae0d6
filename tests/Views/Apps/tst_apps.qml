// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 900
    height: 560

    Component {
        id: viewComponent
        AppsView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "AppsView"
        when: windowShown

        function makeView(held) {
            const view = createTemporaryObject(viewComponent, root,
                                               { controller: appsFixture.controller(held) })
            verify(view)
            verify(testSupport.waitForPolish(view))
            return view
        }
        function listed(view) {
            const list = findChild(view, "appsList")
            return list
        }
        function rowNamed(view, name) {
            const list = listed(view)
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.modelData.name === name)
                    return item
            }
            return null
        }

        function test_listingThenHint() {
            const view = makeView(true)
            const loadingText = findChild(view, "appsLoading")
            verify(loadingText.visible)
            compare(loadingText.text, "Listing apps…")
            compare(loadingText.color, OstrelTheme.accent)
            compare(listed(view).count, 0)
            compare(findChild(view, "appsTitle").text, "App leftovers")
            verify(!findChild(view, "appsHint").visible)
            appsFixture.releaseListing()
            tryCompare(listed(view), "count", 7)
            verify(!loadingText.visible)
            verify(findChild(view, "appsHint").visible)
            compare(listed(view).itemAtIndex(0).modelData.name, "Paint Studio")
        }

        function test_clickShowsDetailAndReveal() {
            const view = makeView(false)
            tryCompare(listed(view), "count", 7)
            // Delegates are made when the list lays out, which may come after its count.
            tryVerify(() => rowNamed(view, "Ostrel Notes") !== null)
            mouseClick(rowNamed(view, "Ostrel Notes"))
            compare(findChild(view, "appsTitle").text, "Ostrel Notes")
            tryVerify(() => findChild(view, "appsMove").visible)
            compare(findChild(view, "appsAbout").text, "About 63.3 MB including leftovers.")
            verify(findChild(view, "appsMove").enabled)
            verify(!findChild(view, "appsAllUsers").visible)
            const rows = findChild(view, "appsLeftovers")
            compare(rows.count, 3)
            tryVerify(() => rows.itemAtIndex(1) !== null)
            mouseClick(findChild(rows.itemAtIndex(1), "leftoverReveal"))
            verify(testSupport.lastRevealed().endsWith("/.cache/org.ostrel.Notes"))
            verify(!findChild(view, "appsHint").visible)
        }

        function test_switchFilterAndIdentifiers() {
            const view = makeView(false)
            tryCompare(listed(view), "count", 7)
            mouseClick(findChild(view, "appsDuplicates"))
            compare(listed(view).count, 4)
            const filter = findChild(view, "appsFilter")
            filter.forceActiveFocus()
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_O)
            compare(listed(view).count, 2)
            compare(rowNamed(view, "Code - Insiders").showsId, true)
            mouseClick(findChild(view, "appsDuplicates"))
            compare(listed(view).count, 2)
            compare(rowNamed(view, "Code").showsId, false)
        }

        function test_systemApplicationCannotBeMoved() {
            const view = makeView(false)
            tryCompare(listed(view), "count", 7)
            tryVerify(() => rowNamed(view, "Vim") !== null)
            mouseClick(rowNamed(view, "Vim"))
            tryVerify(() => findChild(view, "appsMove").visible)
            verify(!findChild(view, "appsMove").enabled)
            verify(findChild(view, "appsAllUsers").visible)
            compare(findChild(view, "appsAllUsers").text,
                    "Installed for all users: remove it with the package manager.")
            // Another click hides Vim's detail until the new one is back.
            tryVerify(() => rowNamed(view, "Calculator") !== null)
            mouseClick(rowNamed(view, "Calculator"))
            compare(findChild(view, "appsTitle").text, "Calculator")
            tryVerify(() => findChild(view, "appsMove").enabled)
        }
    }
}
