// SPDX-License-Identifier: MIT
// "Excluded": the folders every scan leaves out, by their last path component, each
// with its remove button; the add button asks for one more.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        spacing: 6
        OstrelSymbol {
            name: "folder.badge.minus"
            size: 11
            color: OstrelTheme.warning
        }
        Text {
            text: "EXCLUDED"
            color: OstrelTheme.muted
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: add
            objectName: "excludeAdd"
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            padding: 3
            contentItem: OstrelSymbol {
                name: "plus"
                size: 10
                weight: Font.Bold
                color: OstrelTheme.accent
            }
            background: Rectangle {
                radius: width / 2
                color: Qt.rgba(1, 1, 1, add.down ? 0.12 : 0.06)
            }
            onClicked: ScanSession.addExclude()
            OstrelToolTip {
                visible: add.hovered
                text: "Exclude a folder from scans"
            }
        }
    }

    Repeater {
        objectName: "excludedRows"
        model: ScanSession.excludes
        delegate: Rectangle {
            id: excluded
            required property string modelData
            Layout.fillWidth: true
            implicitHeight: excludedRow.implicitHeight + 6
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.03)
            RowLayout {
                id: excludedRow
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                anchors.topMargin: 3
                anchors.bottomMargin: 3
                Text {
                    objectName: "excludedName"
                    Layout.fillWidth: true
                    text: Formats.fileName(excluded.modelData)
                    textFormat: Text.PlainText
                    color: OstrelTheme.ink
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Button {
                    objectName: "excludedRemove"
                    focusPolicy: Qt.TabFocus
                    padding: 2
                    contentItem: OstrelSymbol {
                        name: "xmark"
                        size: 9
                        weight: Font.Bold
                        color: OstrelTheme.muted
                    }
                    background: Item {}
                    onClicked: ScanSession.removeExclude(excluded.modelData)
                }
            }
        }
    }

    Text {
        objectName: "noExcludes"
        Layout.leftMargin: 4
        visible: ScanSession.excludes.length === 0
        text: "No folders excluded"
        color: Qt.rgba(OstrelTheme.muted.r, OstrelTheme.muted.g, OstrelTheme.muted.b, 0.8)
        font.pixelSize: 11
    }
}
