// SPDX-License-Identifier: MIT
// The drill-down path under the title bar: one crumb per level from the scanned root to
// the folder on screen, each jumping back to its level. A path wider than the window
// scrolls sideways, kept at its deep end as it grows.
pragma ComponentBehavior: Bound
import QtQuick
import Mervane.App
import Mervane.Views

Rectangle {
    id: bar
    implicitHeight: 36
    color: OstrelTheme.bg

    Flickable {
        id: scroller
        objectName: "crumbScroller"
        anchors.fill: parent
        contentWidth: crumbs.width + 28
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onContentWidthChanged: scroller.contentX = Math.max(0, scroller.contentWidth - scroller.width)

        Row {
            id: crumbs
            objectName: "crumbRow"
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5

            Repeater {
                model: ScanSession.stack
                delegate: Row {
                    id: level
                    required property var modelData
                    required property int index
                    readonly property bool last: level.index === ScanSession.stack.length - 1

                    spacing: 5
                    Crumb {
                        anchors.verticalCenter: parent.verticalCenter
                        text: level.modelData.name
                        symbol: level.index === 0 ? "internaldrive" : "folder"
                        last: level.last
                        onClicked: ScanSession.jump(level.index)
                    }
                    OstrelSymbol {
                        objectName: "crumbChevron"
                        visible: !level.last
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.right"
                        size: 8
                        weight: Font.DemiBold
                        color: OstrelTheme.muted
                        opacity: 0.5
                    }
                }
            }
        }
    }

    Rectangle {
        // The hairline along the bottom edge.
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(1, 1, 1, 0.05)
    }
}
