// SPDX-License-Identifier: MIT
// Groups of files that share disk blocks, largest saving first: what the tree counts
// more than once. A click on a path shows that file on the map.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.cloneGroups

    rows: frame.list
    rowSpacing: 8
    title: "Shared APFS blocks"
    subtitle: "Clones and hard links look like extra copies but share disk. Unique is what deleting one copy actually frees."
    emptyText: "No large shared groups in this scan."
    // A card is as wide as its content, within the list, and centred in it.
    delegate: Item {
        id: slot
        required property var modelData
        width: frame.rowWidth
        implicitHeight: group.implicitHeight

        Rectangle {
            id: group
            objectName: "groupCard"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(card.implicitWidth + 20, slot.width)
            implicitHeight: card.implicitHeight + 20
            radius: 8
            color: OstrelTheme.bg2
            clip: true

            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 10
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "groupKind"
                        text: ListTexts.shareKind(slot.modelData.kind)
                        color: OstrelTheme.ink
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "groupCount"
                        text: slot.modelData.files.length + "×"
                        color: OstrelTheme.muted
                        font.pixelSize: 13
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 16
                    }
                    Text {
                        objectName: "groupSaving"
                        text: ListTexts.shareSaving(slot.modelData.logical, slot.modelData.unique)
                        color: OstrelTheme.success
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
                Text {
                    objectName: "groupFigures"
                    Layout.fillWidth: true
                    text: ListTexts.shareFigures(slot.modelData.logical, slot.modelData.unique)
                    color: OstrelTheme.muted
                    font.pixelSize: 11
                }
                Repeater {
                    model: slot.modelData.files
                    delegate: NameText {
                        id: file
                        required property var modelData
                        objectName: "groupPath"
                        Layout.fillWidth: true
                        text: file.modelData.path
                        color: OstrelTheme.ink
                        font.family: "monospace"
                        font.pixelSize: 11
                        elide: Text.ElideMiddle
                        maximumLineCount: 1

                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: ScanSession.focusPath(file.modelData.path)
                        }
                    }
                }
            }
        }
    }
}
