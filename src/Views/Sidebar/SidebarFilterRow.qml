// SPDX-License-Identifier: MIT
// One developer-junk filter: the check box highlights its matches on the treemap, the
// eye leaves them out of the next scans.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property var filter
    readonly property bool highlighted: row.filter.enabled
    readonly property bool skipped: row.filter.skipScan

    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 6
    radius: 6
    color: row.highlighted ? Qt.rgba(1, 1, 1, 0.04) : "transparent"

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        spacing: 6

        CheckBox {
            id: check
            objectName: "filterCheck"
            Layout.fillWidth: true
            focusPolicy: Qt.TabFocus
            padding: 0
            spacing: 6
            checked: row.highlighted
            // The session flips the stored state; the box follows it.
            onToggled: {
                ScanSession.toggleFilter(row.filter.id)
                check.checked = Qt.binding(() => row.highlighted)
            }
            indicator: Rectangle {
                x: check.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 13
                implicitHeight: 13
                radius: 3
                color: check.checked ? OstrelTheme.accent : Qt.rgba(1, 1, 1, 0.06)
                border.width: 1
                border.color: check.checked ? OstrelTheme.accent : Qt.rgba(1, 1, 1, 0.25)
                Text {
                    anchors.centerIn: parent
                    visible: check.checked
                    text: "✓"
                    color: "white"
                    font.pixelSize: 10
                    font.bold: true
                }
            }
            contentItem: RowLayout {
                spacing: 6
                Item {
                    Layout.leftMargin: check.indicator.width + check.spacing
                    implicitWidth: 14
                    implicitHeight: 14
                    OstrelSymbol {
                        objectName: "filterSymbol"
                        anchors.centerIn: parent
                        name: row.filter.symbol
                        size: 11
                        color: row.highlighted ? OstrelTheme.accent : OstrelTheme.muted
                    }
                }
                Text {
                    objectName: "filterName"
                    Layout.fillWidth: true
                    text: row.filter.name
                    color: row.highlighted || row.skipped ? OstrelTheme.ink : OstrelTheme.muted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
        }
        Button {
            id: eye
            objectName: "filterSkip"
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            padding: 2
            contentItem: OstrelSymbol {
                objectName: "filterEye"
                name: row.skipped ? "eye.slash.fill" : "eye.slash"
                size: 10
                weight: Font.DemiBold
                color: row.skipped ? OstrelTheme.warning
                                   : Qt.rgba(OstrelTheme.muted.r, OstrelTheme.muted.g, OstrelTheme.muted.b, 0.6)
            }
            background: Item {}
            onClicked: ScanSession.toggleSkip(row.filter.id)
            OstrelToolTip {
                visible: eye.hovered
                text: row.skipped ? "Skipping on next scan" : "Skip this on next scan"
            }
        }
    }
}
