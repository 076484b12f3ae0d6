// SPDX-License-Identifier: MIT
// One pinned or recent folder: a click scans it (through the access rule for "/"), the
// star pins or unpins it. The row rests while a scan runs; the star never does.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property string path
    property bool pinned: false

    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 6
    radius: 6
    color: Qt.rgba(1, 1, 1, 0.03)

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        spacing: 4

        Button {
            id: scanButton
            objectName: "pathScan"
            Layout.fillWidth: true
            focusPolicy: Qt.TabFocus
            enabled: ScanSession.status !== "scanning"
            opacity: enabled ? 1 : 0.5
            padding: 0
            text: ScanSession.displayName(row.path)
            contentItem: RowLayout {
                spacing: 6
                OstrelSymbol {
                    name: "folder"
                    size: 11
                    color: OstrelTheme.muted
                }
                Text {
                    objectName: "pathName"
                    Layout.fillWidth: true
                    text: scanButton.text
                    textFormat: Text.PlainText
                    color: OstrelTheme.ink
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            background: Item {}
            onClicked: {
                if (AccessController.allowsScan(row.path))
                    ScanSession.scan(row.path)
            }
        }
        Button {
            id: star
            objectName: "pathPin"
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            padding: 2
            contentItem: OstrelSymbol {
                name: row.pinned ? "star.fill" : "star"
                size: 10
                color: row.pinned ? OstrelTheme.warning
                                  : Qt.rgba(OstrelTheme.muted.r, OstrelTheme.muted.g, OstrelTheme.muted.b, 0.6)
            }
            background: Item {}
            onClicked: ScanSession.togglePin(row.path)
            OstrelToolTip {
                visible: star.hovered
                text: row.pinned ? "Unpin" : "Pin folder"
            }
        }
    }
}
