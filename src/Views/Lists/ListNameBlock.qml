// SPDX-License-Identifier: MIT
// A row's name over its full path, and a third line when `note` is set: the name wraps,
// path and note keep to one line.
import QtQuick
import QtQuick.Layouts
import Mervane.Views

ColumnLayout {
    id: block
    property string name
    property string path
    property string note
    property color noteColor: OstrelTheme.warning

    spacing: 2

    NameText {
        objectName: "rowName"
        Layout.fillWidth: true
        text: block.name
        color: OstrelTheme.ink
        font.pixelSize: 13
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }
    NameText {
        objectName: "rowPath"
        Layout.fillWidth: true
        text: block.path
        color: OstrelTheme.muted
        font.pixelSize: 11
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }
    NameText {
        objectName: "rowNote"
        visible: block.note !== ""
        Layout.fillWidth: true
        text: block.note
        color: block.noteColor
        font.pixelSize: 11
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }
}
