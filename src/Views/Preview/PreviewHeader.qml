// SPDX-License-Identifier: MIT
// The preview window's top bar: the item's symbol, name and type, and "Open".
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: header
    implicitHeight: 48
    color: OstrelTheme.bg2

    readonly property string symbol: {
        switch (QuickLook.face) {
        case "folder": return "folder.fill"
        case "image": return "photo"
        case "text": return "doc.text"
        case "missing": return "exclamationmark.triangle.fill"
        default: return "doc"
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 10

        OstrelSymbol {
            name: header.symbol
            color: QuickLook.face === "missing" ? OstrelTheme.warning : OstrelTheme.accent
            size: 18
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            NameText {
                objectName: "previewName"
                Layout.fillWidth: true
                text: QuickLook.name
                color: OstrelTheme.ink
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideMiddle
            }
            NameText {
                objectName: "previewSubtitle"
                Layout.fillWidth: true
                text: [QuickLook.typeText, QuickLook.sizeText].filter(part => part !== "").join(" · ")
                color: OstrelTheme.muted
                font.pixelSize: 11
                elide: Text.ElideRight
            }
        }
        OstrelPill {
            visible: QuickLook.face !== "missing" && QuickLook.path !== ""
            text: "Open"
            onClicked: NodeActions.open(QuickLook.path)
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }
}
