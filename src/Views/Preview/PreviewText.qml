// SPDX-License-Identifier: MIT
// The start of a text file in a monospaced font, with a note when the file goes on.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    spacing: 0

    ScrollView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        TextArea {
            objectName: "previewText"
            readOnly: true
            selectByMouse: true
            text: QuickLook.text
            color: OstrelTheme.secondary
            font.family: "monospace"
            font.pixelSize: 12
            wrapMode: TextEdit.NoWrap
            tabStopDistance: 4 * metrics.averageCharacterWidth
            FontMetrics {
                id: metrics
                font.family: "monospace"
                font.pixelSize: 12
            }
            leftPadding: 14
            rightPadding: 14
            topPadding: 10
            background: null
        }
    }
    Text {
        objectName: "previewTruncated"
        visible: QuickLook.textTruncated
        Layout.fillWidth: true
        Layout.margins: 8
        text: "Showing the first 64 KB"
        color: OstrelTheme.muted
        font.pixelSize: 11
        horizontalAlignment: Text.AlignHCenter
    }
}
