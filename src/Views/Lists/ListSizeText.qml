// SPDX-License-Identifier: MIT
// A row's size, right-aligned in a column 84 points wide.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Text {
    property double bytes: 0

    Layout.preferredWidth: 84
    Layout.minimumWidth: 84
    horizontalAlignment: Text.AlignRight
    text: Formats.bytes(bytes)
    color: OstrelTheme.ink
    font.pixelSize: 13
    font.weight: Font.DemiBold
}
