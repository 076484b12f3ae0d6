// SPDX-License-Identifier: MIT
// What a folder's bytes are made of: a thin bar of one segment per file kind and a legend
// of the six largest kinds with their shares. Without slices it draws nothing and takes
// no space. `slices` as NodeRef.kindSlices() gives them.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.Views

ColumnLayout {
    id: bar
    property var slices: []

    visible: bar.slices.length > 0
    spacing: 6

    KindBarStrip {
        id: strip
        objectName: "kindStrip"
        Layout.fillWidth: true
        implicitHeight: 6
        slices: bar.slices
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        clip: true

        Repeater {
            objectName: "kindLegend"
            model: strip.legend
            delegate: RowLayout {
                id: item
                required property var modelData
                spacing: 4
                Rectangle {
                    implicitWidth: 5
                    implicitHeight: 5
                    radius: 2.5
                    color: item.modelData.color
                }
                Text {
                    objectName: "legendName"
                    text: item.modelData.name
                    color: OstrelTheme.ink
                    font.pixelSize: 10
                    font.weight: Font.Medium
                }
                Text {
                    objectName: "legendShare"
                    text: item.modelData.share
                    color: OstrelTheme.muted
                    font.pixelSize: 10
                    font.family: "monospace"
                }
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
