// SPDX-License-Identifier: MIT
// A folder, a file that is neither image nor text, or a path that no longer exists: a
// large symbol, the name and what is known of the item.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        spacing: 10

        OstrelSymbol {
            Layout.alignment: Qt.AlignHCenter
            size: 64
            name: QuickLook.face === "folder" ? "folder.fill"
                : QuickLook.face === "missing" ? "exclamationmark.triangle.fill" : "doc"
            color: QuickLook.face === "missing" ? OstrelTheme.warning : OstrelTheme.accent
        }
        NameText {
            Layout.fillWidth: true
            text: QuickLook.name
            color: OstrelTheme.ink
            font.pixelSize: 16
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
        }
        Text {
            objectName: "previewMissing"
            visible: QuickLook.face === "missing"
            Layout.fillWidth: true
            text: "This item no longer exists."
            color: OstrelTheme.muted
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
        }
        ColumnLayout {
            objectName: "previewFacts"
            visible: QuickLook.face !== "missing"
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: [
                    ["Kind", QuickLook.typeText],
                    [QuickLook.face === "folder" ? "Contains" : "Size", QuickLook.sizeText],
                    ["Modified", QuickLook.modifiedText],
                    ["Created", QuickLook.createdText]
                ].filter(fact => fact[1] !== "")
                delegate: RowLayout {
                    id: fact
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        Layout.preferredWidth: 150
                        text: fact.modelData[0]
                        color: OstrelTheme.muted
                        font.pixelSize: 12
                        horizontalAlignment: Text.AlignRight
                    }
                    NameText {
                        Layout.fillWidth: true
                        text: fact.modelData[1]
                        color: OstrelTheme.secondary
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
