// SPDX-License-Identifier: MIT
// The treemap's hover tooltip: the tile's colour and name, its size, its kind with its
// share of the parent and its item count, its age while the heat map is on, and its
// path. The canvas fills and places it; it lets every pointer event through.
pragma ComponentBehavior: Bound
import QtQuick
import Mervane.Views

Item {
    id: tooltip
    objectName: "treemapTooltip"
    required property TreemapCanvas canvas
    readonly property var texts: canvas.tooltip
    readonly property color mutedInk: OstrelTheme.muted

    visible: canvas.tooltipShown
    enabled: false
    x: canvas.tooltipOrigin.x
    y: canvas.tooltipOrigin.y
    width: 270
    height: lines.implicitHeight + 24

    OstrelShadow {
        anchors.fill: card
        anchors.margins: -margin
        cornerRadius: 10
        radius: 18
        offsetY: 8
        color: Qt.rgba(0, 0, 0, 0.6)
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(OstrelTheme.bg2.r, OstrelTheme.bg2.g, OstrelTheme.bg2.b, 0.95)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }

    Column {
        id: lines
        objectName: "tooltipLines"
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 6

        Row {
            spacing: 8
            width: parent.width
            Rectangle {
                objectName: "tooltipSwatch"
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 3
                color: tooltip.texts.tint ?? "transparent"
            }
            NameText {
                objectName: "tooltipName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 18
                text: tooltip.texts.name ?? ""
                color: OstrelTheme.ink
                font.pixelSize: 13
                font.bold: true
                elide: Text.ElideRight
            }
        }
        Text {
            objectName: "tooltipSize"
            text: tooltip.texts.size ?? ""
            color: OstrelTheme.ink
            font.pixelSize: 20
            font.bold: true
        }
        Row {
            objectName: "tooltipKindRow"
            spacing: 8
            Text {
                objectName: "tooltipKind"
                text: tooltip.texts.kind ?? ""
                color: tooltip.mutedInk
                font.pixelSize: 11
            }
            Text {
                visible: share.visible
                text: "·"
                color: tooltip.mutedInk
                font.pixelSize: 11
            }
            Text {
                id: share
                objectName: "tooltipShare"
                visible: text !== ""
                text: tooltip.texts.share ?? ""
                color: tooltip.mutedInk
                font.pixelSize: 11
            }
            Text {
                visible: items.visible
                text: "·"
                color: tooltip.mutedInk
                font.pixelSize: 11
            }
            Text {
                id: items
                objectName: "tooltipItems"
                visible: text !== ""
                text: tooltip.texts.items ?? ""
                color: tooltip.mutedInk
                font.pixelSize: 11
            }
        }
        Text {
            objectName: "tooltipAge"
            visible: text !== ""
            text: tooltip.texts.age ?? ""
            color: tooltip.mutedInk
            font.pixelSize: 11
        }
        NameText {
            objectName: "tooltipPath"
            width: parent.width
            text: tooltip.texts.path ?? ""
            color: tooltip.mutedInk
            opacity: 0.8
            font.family: "monospace"
            font.pixelSize: 10
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
