// SPDX-License-Identifier: MIT
// One filter menu of the search: a chip showing the current choice (the title is its
// tooltip) that opens the menu of `entries`; chosen(index) follows a choice.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.Views

AbstractButton {
    id: chip
    property string title
    property var entries: []
    signal chosen(int index)
    property alias menu: menu

    // The query field keeps the keys when a chip is clicked.
    focusPolicy: Qt.TabFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    opacity: chip.down ? 0.8 : 1.0
    hoverEnabled: true

    onClicked: menu.open()

    contentItem: Row {
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: OstrelTheme.ink
            font.pixelSize: 11
        }
        OstrelSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            color: OstrelTheme.ink
            size: 8
            weight: Font.Bold
        }
    }

    background: Rectangle {
        radius: height / 2
        color: OstrelTheme.bg3
    }

    OstrelToolTip {
        objectName: "chipToolTip"
        visible: chip.hovered && !menu.visible
        text: chip.title
    }

    OstrelMenu {
        id: menu
        y: chip.height + 4

        Repeater {
            model: chip.entries
            OstrelMenuItem {
                required property int index
                required property string modelData
                text: modelData
                onTriggered: chip.chosen(index)
            }
        }
    }
}
