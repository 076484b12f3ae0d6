// SPDX-License-Identifier: MIT
// Duplicate files of the last scan: one card per content, each copy with Map, Reveal
// and Queue. Nothing is trashed from here; the cleanup queue does that.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.duplicates

    rows: frame.list
    rowSpacing: 12
    title: "Duplicate files ≥ 50 MB"
    subtitle: "Same size and SHA-256. Keep one copy; queue or trash the rest."
    emptyText: "No large duplicates in this scan."
    delegate: Rectangle {
        id: group
        required property var modelData
        width: frame.rowWidth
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
                    objectName: "groupHeader"
                    Layout.fillWidth: true
                    text: ListTexts.copiesHeader(group.modelData.files.length, group.modelData.bytes)
                    color: OstrelTheme.ink
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "groupDigest"
                    text: ListTexts.digestLabel(group.modelData.digest)
                    color: OstrelTheme.muted
                    font.family: "monospace"
                    font.pixelSize: 10
                }
            }
            Repeater {
                model: group.modelData.files
                delegate: ColumnLayout {
                    id: copy
                    required property var modelData
                    objectName: "copy"
                    Layout.fillWidth: true
                    spacing: 6

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        NameText {
                            objectName: "copyName"
                            Layout.fillWidth: true
                            text: copy.modelData.name
                            color: OstrelTheme.ink
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                        OstrelPill {
                            objectName: "copyMap"
                            text: "Map"
                            onClicked: ScanSession.focusPath(copy.modelData.path)
                        }
                        OstrelPill {
                            objectName: "copyReveal"
                            text: "Reveal"
                            onClicked: NodeActions.revealInFinder(copy.modelData.path)
                        }
                        OstrelPill {
                            objectName: "copyQueue"
                            text: "Queue"
                            // The kind comes from the copy's name.
                            onClicked: ScanSession.addToQueue(ListTexts.fileNode(copy.modelData.name, copy.modelData.path, copy.modelData.size, ""))
                        }
                    }
                    NameText {
                        objectName: "copyPath"
                        Layout.fillWidth: true
                        text: copy.modelData.path
                        color: OstrelTheme.muted
                        font.pixelSize: 11
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
