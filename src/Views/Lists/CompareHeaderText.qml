// SPDX-License-Identifier: MIT
// A column heading of the folder comparison: 80 points wide, right-aligned unless told.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

Text {
    Layout.preferredWidth: 80
    Layout.minimumWidth: 80
    horizontalAlignment: Text.AlignRight
    color: OstrelTheme.muted
    font.pixelSize: 11
    font.weight: Font.DemiBold
}
