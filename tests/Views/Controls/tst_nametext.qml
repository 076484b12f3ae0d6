// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

// Every view that shows a name, a path, a process name, a recognised text or a service's
// message, given one that looks like markup: each text showing it is plain, so it reads
// as written and nothing it names is loaded.
Rectangle {
    id: root
    width: 1280
    height: 820
    color: OstrelTheme.bg

    readonly property real mib: 1048576

    Component {
        id: searchRow
        Item {
            property string name
            width: 700
            height: 60
            SearchHitRow {
                width: parent.width
                hit: ({ name: parent.name, path: "/home/ann/" + parent.name, kind: "file", size: 2048 })
                search: SearchController {}
            }
        }
    }
    Component {
        id: reclaimRows
        Column {
            property string name
            width: 700
            WinRow {
                width: parent.width
                controller: reclaimFixture.controller(0, false)
                title: parent.name
                note: "/home/ann/" + parent.name
                path: "/home/ann/" + parent.name
            }
            ReclaimBanner {
                width: parent.width
                message: parent.name
            }
        }
    }
    Component {
        id: appRows
        Column {
            id: apps
            property string name
            readonly property AppsController controller: AppsController {}
            width: 700
            AppRow {
                width: parent.width
                controller: apps.controller
                modelData: ({ name: apps.name, path: "/apps/" + apps.name, bundleId: "", size: 1 })
            }
            LeftoverRow {
                width: parent.width
                controller: apps.controller
                modelData: ({ name: apps.name, path: "/home/ann/.cache/" + apps.name, size: 1 })
            }
        }
    }
    Component {
        id: processRows
        Column {
            property string name
            width: 400
            PulseProcessRow {
                width: parent.width
                modelData: ({ name: parent.name, cpu: "1.0%", memory: "2.0 MB" })
            }
            PulseCaption {
                width: parent.width
                text: parent.name
            }
        }
    }
    Component {
        id: crumb
        Crumb {
            property string name
            text: name
        }
    }
    Component { id: grewView; GrewListView { width: 760; height: 400 } }
    Component { id: duplicateView; DuplicateListView { width: 760; height: 400 } }
    Component { id: compareView; CompareListView { width: 760; height: 400 } }
    Component { id: largestView; LargestListView { width: 760; height: 400 } }
    Component { id: aliasView; AliasListView { width: 760; height: 400 } }
    Component { id: cloneView; CloneListView { width: 760; height: 400 } }
    Component { id: safeView; SafeListView { width: 760; height: 400 } }
    Component { id: cloudView; CloudListView { width: 760; height: 400 } }
    Component {
        id: inbox
        OCRInboxOverlay {
            id: overlay
            property string name
            ocr: QtObject {
                property bool watching: true
                property var pending: [{ id: 1, originalName: overlay.name, suggested: overlay.name,
                                         text: overlay.name, error: overlay.name }]
                function apply(id) {}
                function skip(id) {}
            }
        }
    }
    Component {
        id: assistant
        AIHubOverlay {}
    }
    Component {
        id: sheet
        ActionSheet {
            property string name
            heading: name
            message: "Your home folder\n\n/home/ann/" + name
        }
    }
    Component {
        id: tip
        Item {
            property alias toolTip: toolTip
            property string name
            width: 100
            height: 30
            OstrelToolTip {
                id: toolTip
                delay: 0
                text: parent.name
            }
        }
    }
    Component {
        id: menu
        OstrelMenu {
            property string name
            OstrelMenuItem {
                text: name
            }
        }
    }
    // Stands for the hooks' services of the window, which these tests do not look at.
    QtObject {
        id: quiet
        property bool showGate: false
        function refreshDisk() {}
        function refresh() {}
        function startIfAllowed() {}
    }
    Component {
        id: window
        ContentView {
            anchors.fill: parent
            diskFigures: quiet
            access: quiet
            screenshots: quiet
        }
    }
    Component {
        id: preview
        QuickLookWindow {}
    }

    TestCase {
        id: test
        name: "NameText"
        when: windowShown

        // Markup a name can hold; the last two are also valid file names.
        readonly property var markups: ['<b>x</b>', '<img src="file:/nonexistent">', '<h1>BIG', '<img src=x>']

        function cleanup() {
            ScanSession.aiOpen = false
            ScanSession.ocrOpen = false
            ScanSession.menuNode = undefined
            ScanSession.clearQueue()
            QuickLook.close()
        }

        // Every text at or below `item` that shows `raw`.
        function textsShowing(item, raw) {
            let found = []
            if (item.textFormat !== undefined && typeof item.text === "string" && item.text.includes(raw))
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(textsShowing(item.children[i], raw))
            return found
        }
        // At least `least` texts below `item` show `raw`, each of them as plain text.
        function showsAsWritten(item, raw, least) {
            const texts = textsShowing(item, raw)
            verify(texts.length >= least, texts.length + " texts show " + raw + ", expected " + least)
            for (const text of texts)
                compare(text.textFormat, Text.PlainText, (text.objectName || "a text") + " showing " + raw)
        }

        function test_rowsAndPanels_data() {
            const rows = []
            const views = [
                { tag: "search row", view: searchRow, least: 2 },
                { tag: "reclaim row and banner", view: reclaimRows, least: 3 },
                { tag: "uninstaller rows", view: appRows, least: 3 },
                { tag: "process row and caption", view: processRows, least: 2 },
                { tag: "breadcrumb", view: crumb, least: 1 },
                { tag: "screenshot inbox", view: inbox, least: 4, ocr: true },
            ]
            for (const markup of test.markups)
                for (const view of views)
                    rows.push({ tag: view.tag + " " + markup, view: view.view, least: view.least,
                                name: markup, ocr: view.ocr === true })
            return rows
        }
        function test_rowsAndPanels(row) {
            if (row.ocr)
                ScanSession.ocrOpen = true
            const view = createTemporaryObject(row.view, root, { name: row.name })
            verify(view)
            verify(testSupport.waitForPolish(view))
            showsAsWritten(view, row.name, row.least)
        }

        function test_analysisLists_data() {
            const rows = []
            for (const name of test.markups) {
                const path = "/home/ann/" + name
                rows.push({ tag: "grew " + name, view: grewView, least: 2, name: name,
                            properties: { list: [{ name: name, path: path, before: 0, after: root.mib }] } })
                rows.push({ tag: "duplicates " + name, view: duplicateView, least: 4, name: name,
                            properties: { list: [{ digest: "9f86d081884c7d659a2f", bytes: root.mib,
                                                   files: [{ name: name, path: path, size: root.mib },
                                                           { name: name, path: path + "2", size: root.mib }] }] } })
                rows.push({ tag: "compare " + name, view: compareView, least: 2, name: name,
                            properties: { list: [{ relative: name, left: 1, right: 2 }],
                                          leftName: name, rightName: "Backup" } })
                rows.push({ tag: "largest " + name, view: largestView, least: 2, name: name,
                            properties: { list: [ListTexts.fileNode(name, path, root.mib, "other")] } })
                rows.push({ tag: "broken links " + name, view: aliasView, least: 3, name: name,
                            properties: { list: [{ name: name, path: path, destination: name, kind: "symlink" }] } })
                rows.push({ tag: "shared blocks " + name, view: cloneView, least: 2, name: name,
                            properties: { list: [{ id: "inode-1", kind: "hardlink", logical: 2 * root.mib,
                                                   unique: root.mib, files: [{ path: path }, { path: path + "2" }] }] } })
                rows.push({ tag: "safe to remove " + name, view: safeView, least: 2, name: name,
                            properties: { list: [{ name: name, path: path, score: 80, caution: false,
                                                   label: "Likely safe", reason: "cache", bytes: root.mib }] } })
                rows.push({ tag: "cloud " + name, view: cloudView, least: 2, name: name,
                            properties: { list: [{ name: name, path: path, size: root.mib }] } })
            }
            return rows
        }
        function test_analysisLists(row) {
            const view = createTemporaryObject(row.view, root, row.properties)
            verify(view)
            verify(testSupport.waitForPolish(view))
            const rows = findChild(view, "listRows")
            rows.forceLayout()
            showsAsWritten(view, row.name, row.least)
        }

        function test_popups_data() {
            return test.markups.map(name => ({ tag: name, name: name }))
        }
        function test_popups(row) {
            const sheetShown = createTemporaryObject(sheet, root, { name: row.name })
            sheetShown.open()
            tryVerify(() => sheetShown.opened)
            compare(findChild(sheetShown.contentItem, "sheetHeading").text, row.name)
            showsAsWritten(sheetShown.contentItem, row.name, 2)
            sheetShown.close()

            const anchor = createTemporaryObject(tip, root, { name: row.name })
            anchor.toolTip.visible = true
            tryVerify(() => anchor.toolTip.opened)
            compare(anchor.toolTip.contentItem.text, row.name)
            showsAsWritten(anchor.toolTip.contentItem, row.name, 1)

            const menuShown = createTemporaryObject(menu, root, { name: row.name })
            menuShown.popup(10, 10)
            tryVerify(() => menuShown.opened)
            showsAsWritten(menuShown.itemAt(0), row.name, 1)
        }

        function test_assistantErrorAndReply() {
            aiFixture.restart()
            aiFixture.answerText(test.markups[0])
            aiFixture.answer(500, JSON.stringify({ error: { message: test.markups[1] } }))
            ScanSession.aiOpen = true
            const overlay = createTemporaryObject(assistant, root)
            verify(testSupport.waitForPolish(overlay))
            mouseClick(findChild(overlay, "aiAsk"))
            tryCompare(findChild(overlay, "aiReply"), "text", test.markups[0], 10000)
            showsAsWritten(overlay, test.markups[0], 1)
            tryVerify(() => findChild(overlay, "aiAsk").enabled, 10000)
            mouseClick(findChild(overlay, "aiAsk"))
            tryCompare(findChild(overlay, "aiError"), "text", test.markups[1], 10000)
            showsAsWritten(overlay, test.markups[1], 1)
        }

        // A folder and a file named like markup, on the map: the title bar, the path, the
        // folder header, the tile's tooltip, the queue, the message and the item dialog.
        function test_theWindow() {
            const folder = test.markups[2], file = test.markups[3]
            verify(testSupport.showNamed(folder, file))
            testSupport.setVolumes([["Macintosh HD", "/"], [folder, ScanSession.scanRoot]])
            const content = createTemporaryObject(window, root)
            verify(testSupport.waitForPolish(content))
            compare(findChild(content, "volumeName").text, folder)
            compare(findChild(content, "headerName").text, folder)
            // The title bar, the path and the header.
            showsAsWritten(content, folder, 3)

            const canvas = findChild(content, "canvasLoader").item
            verify(canvas)
            mouseMove(canvas, canvas.width / 2, canvas.height / 2)
            tryVerify(() => findChild(canvas, "treemapTooltip").visible)
            compare(findChild(canvas, "tooltipName").text, file)
            showsAsWritten(findChild(canvas, "treemapTooltip"), file, 2)

            ScanSession.addToQueue(testSupport.makeNode("/home/ann/" + file, false))
            ScanSession.flash("Queued " + file)
            verify(testSupport.waitForPolish(content))
            // The queue's row and the message.
            showsAsWritten(findChild(content, "queueLayer"), file, 1)
            showsAsWritten(findChild(content, "toastLayer"), file, 1)

            // The item dialog, over the window.
            ScanSession.menuNode = testSupport.makeNode("/home/ann/" + file, false)
            const heading = () => textsShowing(root.Window.contentItem, file)
                                      .filter(text => text.objectName === "sheetHeading")
            tryVerify(() => heading().length === 1)
            compare(heading()[0].text, file)
            showsAsWritten(root.Window.contentItem, file, 1)
            testSupport.setVolumes([["Macintosh HD", "/"]])
        }

        function test_preview() {
            const name = test.markups[3] + ".txt"
            const window = createTemporaryObject(preview, root)
            QuickLook.show(testSupport.writeText(name, "text"))
            tryCompare(QuickLook, "face", "text", 10000)
            verify(testSupport.waitForPolish(window.contentItem))
            compare(findChild(window.contentItem, "previewName").text, name)
            showsAsWritten(window.contentItem, name, 1)
        }
    }
}
