// SPDX-License-Identifier: MIT
// The map's root against a second folder, path by path: both sizes and the signed
// difference. "Choose folder…" starts a new comparison; the session does the rest.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

AnalysisListFrame {
    id: frame
    property var list: ScanSession.compareRows
    property string leftName: ScanSession.compareLeftName
    property string rightName: ScanSession.compareRightName

    rows: frame.list
    rowSpacing: 4
    title: "Folder compare"
    subtitle: frame.isEmpty ? "Click Choose folder… and pick a second folder. Sizes are matched by relative path."
                            : frame.leftName + "  vs  " + frame.rightName
    trailing: OstrelPill {
        objectName: "compareChoose"
        text: "Choose folder…"
        active: true
        onClicked: ScanSession.compareWithFolder()
    }
    columnHeader: RowLayout {
        width: parent ? parent.width : 0
        spacing: 8
        CompareHeaderText {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            horizontalAlignment: Text.AlignLeft
            text: "Path"
        }
        CompareHeaderText { text: "Left" }
        CompareHeaderText { text: "Right" }
        CompareHeaderText {
            Layout.rightMargin: 8
            text: "Δ"
        }
    }
    delegate: Rectangle {
        id: row
        required property var modelData
        width: frame.rowWidth
        implicitHeight: line.implicitHeight + 16
        radius: 6
        color: OstrelTheme.bg2
        clip: true

        RowLayout {
            id: line
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8
            CompareCellText {
                objectName: "rowRelative"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                horizontalAlignment: Text.AlignLeft
                text: row.modelData.relative
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            CompareCellText {
                objectName: "rowLeft"
                text: Formats.bytes(row.modelData.left)
            }
            CompareCellText {
                objectName: "rowRight"
                text: Formats.bytes(row.modelData.right)
            }
            CompareCellText {
                objectName: "rowDifference"
                text: ListTexts.difference(row.modelData.left, row.modelData.right)
                color: ListTexts.differenceColor(row.modelData.left, row.modelData.right)
            }
        }
    }
}
