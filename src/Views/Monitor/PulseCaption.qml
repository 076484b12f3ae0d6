// SPDX-License-Identifier: MIT
// A card's caption line.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

NameText {
    color: OstrelTheme.muted
    font.pixelSize: 11
    elide: Text.ElideRight
    Layout.fillWidth: true
}
