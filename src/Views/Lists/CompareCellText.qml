// SPDX-License-Identifier: MIT
// A cell of a folder-comparison row: monospaced, 80 points wide, right-aligned unless told.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

NameText {
    Layout.preferredWidth: 80
    Layout.minimumWidth: 80
    horizontalAlignment: Text.AlignRight
    color: OstrelTheme.ink
    font.family: "monospace"
    font.pixelSize: 12
}
