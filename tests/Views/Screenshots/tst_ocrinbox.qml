// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: overlayComponent
        OCRInboxOverlay {}
    }

    TestCase {
        name: "OCRInboxOverlay"
        when: windowShown

        function makeOverlay() {
            ocrFixture.fillJobs()
            ScanSession.ocrOpen = true
            const overlay = createTemporaryObject(overlayComponent, root)
            verify(overlay)
            verify(testSupport.waitForPolish(overlay))
            return overlay
        }

        function cards(overlay) {
            const list = findChild(overlay, "ocrJobs")
            const items = []
            for (let i = 0; i < list.count; ++i)
                items.push(list.itemAtIndex(i))
            return items
        }

        function cleanup() {
            ocrFixture.setWatching(false)
            ScanSession.ocrOpen = false
        }

        function test_statusFollowsWatching() {
            const overlay = makeOverlay()
            const status = findChild(overlay, "ocrStatus")
            compare(status.text, "Enable screenshot naming in Settings.")
            ocrFixture.setWatching(true)
            verify(ScreenshotOCR.watching)
            compare(status.text, "Watching Desktop for new screenshots.")
            // Switched off with jobs pending: they still show.
            ocrFixture.setWatching(false)
            compare(status.text, "Enable screenshot naming in Settings.")
            compare(findChild(overlay, "ocrJobs").count, 2)
        }

        function test_cardsShowTheProposals() {
            const overlay = makeOverlay()
            verify(!findChild(overlay, "ocrEmpty").visible)
            const [first, second] = cards(overlay)
            compare(findChild(first, "ocrJobOriginal").text, "Screenshot 2024-05-01 at 10.20.31.png")
            compare(findChild(first, "ocrJobSuggested").text, "Invoice 2024 total-Firefox")
            const text = findChild(first, "ocrJobText")
            verify(text.visible)
            compare(text.lineCount, 3) // five lines cut to three
            compare(findChild(second, "ocrJobSuggested").text, "Screenshot-Terminal")
            // No text: the buttons follow the proposal directly.
            verify(!findChild(second, "ocrJobText").visible)
            const suggested = findChild(second, "ocrJobSuggested")
            const rename = findChild(second, "ocrRename")
            compare(rename.mapToItem(second, 0, 0).y,
                    suggested.mapToItem(second, 0, 0).y + suggested.height + 6)
            // The two buttons keep their widths, side by side at the leading edge.
            for (const card of [first, second]) {
                compare(findChild(card, "ocrRename").width, 100)
                compare(findChild(card, "ocrSkip").width, 80)
                compare(findChild(card, "ocrSkip").mapToItem(card, 0, 0).x,
                        findChild(card, "ocrRename").mapToItem(card, 0, 0).x + 100 + 8)
            }
            const path = testSupport.shotPath("ocr-inbox")
            if (path !== "") grabImage(overlay).save(path)
        }

        function test_skipRemovesOneAndTouchesNoFile() {
            const overlay = makeOverlay()
            mouseClick(findChild(cards(overlay)[0], "ocrSkip"))
            compare(ScreenshotOCR.pending.length, 1)
            compare(ScreenshotOCR.pending[0].suggested, "Screenshot-Terminal")
            verify(ocrFixture.desktopHas("Screenshot 2024-05-01 at 10.20.31.png"))
            mouseClick(findChild(cards(overlay)[0], "ocrSkip"))
            compare(ScreenshotOCR.pending.length, 0)
            verify(findChild(overlay, "ocrEmpty").visible)
            verify(!findChild(overlay, "ocrJobs").visible)
        }

        function test_renameMovesTheFileOrSaysWhyNot() {
            const overlay = makeOverlay()
            ocrFixture.addMissingJob()
            compare(cards(overlay).length, 3)
            const missing = cards(overlay)[0]
            mouseClick(findChild(missing, "ocrRename"))
            compare(cards(overlay).length, 3)
            const error = findChild(cards(overlay)[0], "ocrJobError")
            verify(error.visible)
            compare(error.text, "Not renamed: the file is no longer there.")

            mouseClick(findChild(cards(overlay)[1], "ocrRename"))
            compare(ScreenshotOCR.pending.length, 2)
            verify(ocrFixture.desktopHas("Invoice 2024 total-Firefox.png"))
            verify(!ocrFixture.desktopHas("Screenshot 2024-05-01 at 10.20.31.png"))
        }

        function test_closeAndBackdropClose() {
            const overlay = makeOverlay()
            verify(overlay.visible)
            mouseClick(findChild(overlay, "ocrPanel"), 10, 200) // on the panel: stays
            verify(ScanSession.ocrOpen)
            mouseClick(findChild(overlay, "ocrClose"))
            verify(!ScanSession.ocrOpen)
            verify(!overlay.visible)
            ScanSession.ocrOpen = true
            mouseClick(overlay, 20, 20)
            verify(!ScanSession.ocrOpen)
            compare(ScreenshotOCR.pending.length, 2) // closing discards nothing
        }
    }
}
