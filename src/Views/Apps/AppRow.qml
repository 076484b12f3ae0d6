// SPDX-License-Identifier: MIT
// One application of the uninstaller's list: size, name and, with the duplicate switch
// on, its identifier. A click selects it and looks for its leftovers.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property var modelData
    required property AppsController controller
    signal clicked

    readonly property bool selected: modelData.path === controller.selectedPath
    readonly property bool showsId: controller.duplicatesOnly && modelData.bundleId !== ""

    implicitHeight: 30
    radius: 6
    color: selected ? OstrelTheme.bg3 : (hover.hovered ? Qt.rgba(1, 1, 1, 0.03) : "transparent")

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: {
            row.controller.selectApp(row.modelData.path)
            row.clicked()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 8
        spacing: 8

        Text {
            Layout.preferredWidth: 80
            horizontalAlignment: Text.AlignRight
            text: Formats.bytes(row.modelData.size)
            color: OstrelTheme.accent
            font.family: "monospace"
            font.pixelSize: 12
        }
        NameText {
            // Alone it takes the row; beside the identifier at most 60 % of it.
            Layout.fillWidth: !row.showsId
            Layout.maximumWidth: row.showsId ? row.width * 0.6 : row.width
            text: row.modelData.name
            color: OstrelTheme.ink
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        NameText {
            visible: row.showsId
            Layout.fillWidth: true
            text: row.modelData.bundleId
            color: OstrelTheme.muted
            font.family: "monospace"
            font.pixelSize: 10
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
