// SPDX-License-Identifier: MIT
// A card's headline figure.
import QtQuick
import Mervane.Views

Text {
    color: OstrelTheme.ink
    font.pixelSize: 30
    font.bold: true
}
