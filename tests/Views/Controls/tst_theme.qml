// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

TestCase {
    name: "Theme"

    function test_colours() {
        compare(OstrelTheme.accent, Qt.rgba(0, 122 / 255, 1, 1))
        compare(OstrelTheme.bg2.toString(), "#181a22")
        compare(OstrelTheme.folderPalette.length, 15)
        compare(OstrelTheme.folderColor("Music").toString(), "#10b981")
    }

    function test_formats() {
        compare(Formats.bytes(52428800), "50.0 MB")
        compare(Formats.kindName("disk"), "Disk image")
    }
}
