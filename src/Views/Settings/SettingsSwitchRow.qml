// SPDX-License-Identifier: MIT
// A labelled switch of the Settings form. It shows `checked` as its owner tells it, also
// after a flip the owner refused, and reports flips through toggledTo.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

RowLayout {
    id: row
    property string text
    property bool checked
    signal toggledTo(bool on)

    Layout.fillWidth: true
    spacing: 12
    Text {
        Layout.fillWidth: true
        text: row.text
        color: OstrelTheme.ink
        font.pixelSize: 13
        elide: Text.ElideRight
    }
    Switch {
        id: toggle
        objectName: row.objectName + "Switch"
        checked: row.checked
        padding: 0
        indicator: Rectangle {
            implicitWidth: 38
            implicitHeight: 22
            x: toggle.leftPadding
            y: (toggle.height - height) / 2
            radius: height / 2
            color: toggle.checked ? OstrelTheme.accent : OstrelTheme.bg3
            border.width: 1
            border.color: toggle.checked ? OstrelTheme.accent : Qt.rgba(1, 1, 1, 0.14)
            opacity: toggle.down ? 0.8 : 1.0
            Rectangle {
                x: toggle.checked ? parent.width - width - 2 : 2
                y: 2
                width: parent.height - 4
                height: width
                radius: width / 2
                color: "white"
                Behavior on x {
                    NumberAnimation { duration: 120 }
                }
            }
        }
        onToggled: {
            row.toggledTo(checked)
            // A flip breaks the binding; the owner's answer is what shows.
            checked = Qt.binding(() => row.checked)
        }
    }
}
