// SPDX-License-Identifier: MIT
// The heading above a section of the reclaim list, shown in upper case.
import QtQuick
import Mervane.Views

Text {
    objectName: "reclaimSection"
    color: OstrelTheme.muted
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.5
    font.capitalization: Font.AllUppercase
}
