// SPDX-License-Identifier: MIT
// The frame every analysis list shares: title, subtitle, then either the empty text (the
// list pinned under the subtitle) or the rows in a scroll area, all of them in the order
// given. A list fills `rows` and `delegate`; an item in `trailing` sits beside the title
// block and one in `columnHeader` (as wide as the rows) above the rows, both only for the
// lists that have them.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Item {
    id: frame
    property string title
    property string subtitle
    // Shown for an empty list; an empty text shows nothing there.
    property string emptyText
    property var rows: []
    property Component delegate
    property real rowSpacing: 6
    property alias trailing: trailingSlot.data
    property alias columnHeader: headerSlot.data

    readonly property bool isEmpty: !frame.rows || frame.rows.length === 0
    readonly property bool scrolls: list.contentHeight > list.height
    // The width a row takes: the scroll area's, less the scroll bar while it shows.
    readonly property real rowWidth: list.width - (frame.scrolls ? scrollBar.width + 4 : 0)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                // Beside a trailing control title and subtitle form one block.
                spacing: trailingSlot.children.length > 0 ? 4 : 10
                Text {
                    objectName: "listTitle"
                    Layout.fillWidth: true
                    text: frame.title
                    color: OstrelTheme.ink
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                NameText {
                    objectName: "listSubtitle"
                    Layout.fillWidth: true
                    text: frame.subtitle
                    color: OstrelTheme.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            Item {
                id: trailingSlot
                objectName: "listTrailing"
                visible: children.length > 0
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }

        Text {
            objectName: "listEmpty"
            visible: frame.isEmpty && frame.emptyText !== ""
            Layout.fillWidth: true
            text: frame.emptyText
            color: OstrelTheme.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Item {
            id: headerSlot
            objectName: "listColumnHeader"
            visible: children.length > 0 && !frame.isEmpty
            Layout.fillWidth: true
            Layout.rightMargin: list.width - frame.rowWidth
            implicitHeight: childrenRect.height
        }

        ListView {
            id: list
            objectName: "listRows"
            visible: !frame.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: frame.rowSpacing
            boundsBehavior: Flickable.StopAtBounds
            model: frame.isEmpty ? [] : frame.rows
            delegate: frame.delegate
            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                objectName: "listScrollBar"
                // Shown for as long as there is more to scroll to, not only while moving.
                policy: frame.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }

        // Holds the title block at the top while there are no rows.
        Item {
            visible: frame.isEmpty
            Layout.fillHeight: true
        }
    }
}
