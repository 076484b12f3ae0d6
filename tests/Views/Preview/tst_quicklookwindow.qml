// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 200
    height: 100

    QuickLookWindow { id: preview }

    TestCase {
        name: "QuickLookWindow"
        when: windowShown

        function showAndWait(path, face) {
            QuickLook.show(path)
            tryVerify(() => preview.visible)
            tryCompare(QuickLook, "face", face, 10000)
            verify(testSupport.waitForPolish(preview.contentItem))
        }

        function shoot(name) {
            const path = testSupport.shotPath(name)
            if (path !== "") grabImage(preview.contentItem).save(path)
        }

        function test_facesAndSecondShows() {
            const text = testSupport.writeText("notes.txt",
                "Mervane preview\n\nline two\n\tindented line three\nüñíçødé ✓\n")
            showAndWait(text, "text")
            compare(findChild(preview.contentItem, "previewName").text, "notes.txt")
            verify(findChild(preview.contentItem, "previewText").text.startsWith("Mervane preview"))
            shoot("preview-text")

            // Shown again while open: the window follows the new path.
            showAndWait(testSupport.writeImage("bands.png", 1600, 900), "image")
            compare(findChild(preview.contentItem, "previewName").text, "bands.png")
            verify(findChild(preview.contentItem, "previewImage").visible)
            shoot("preview-image")

            showAndWait(testSupport.homePath(), "folder")
            shoot("preview-folder")

            showAndWait(testSupport.makeFifo("pipe"), "info")
            compare(QuickLook.typeText, "Named pipe")
            shoot("preview-info")

            showAndWait(testSupport.homePath() + "/no such file", "missing")
            verify(findChild(preview.contentItem, "previewMissing").visible)
            shoot("preview-missing")
        }

        function test_closedStaysClosedWhenTheMainWindowComesBack() {
            QuickLook.show(testSupport.writeText("a.txt", "a"))
            tryVerify(() => preview.visible)
            preview.close()
            tryVerify(() => !preview.visible)
            verify(!QuickLook.open)
            OstrelQuor.showMainWindow()
            wait(50)
            verify(!preview.visible)
        }
    }
}
