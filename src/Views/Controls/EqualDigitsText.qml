// SPDX-License-Identifier: MIT
// A short figure ("89%") whose digits each take the width of the font's widest digit,
// centred in it, so the figure keeps its width as its digits change, whatever the font's
// own digits do (Qt 6.4 cannot ask a font for its tabular figures). Any other character
// keeps its own width.
import QtQuick

Row {
    id: figure
    property string text: ""
    property font font
    property color color: "white"
    // Handed the font, so the width follows a change of font.
    readonly property real digitWidth: figure.widestDigit(metrics.font)

    function widestDigit(font) {
        return Math.max(...Array.from("0123456789", digit => metrics.advanceWidth(digit)))
    }

    FontMetrics {
        id: metrics
        font: figure.font
    }
    Repeater {
        model: Array.from(figure.text)
        delegate: Text {
            required property string modelData
            objectName: "figureCharacter"
            width: modelData >= "0" && modelData <= "9" ? figure.digitWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            font: figure.font
            color: figure.color
        }
    }
}
