// SPDX-License-Identifier: MIT
// A column heading of the process table.
import QtQuick
import Mervane.Views

Text {
    color: OstrelTheme.muted
    font.pixelSize: 10
    font.bold: true
}
