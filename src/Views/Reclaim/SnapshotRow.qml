// SPDX-License-Identifier: MIT
// The local snapshot count with "Thin snapshots".
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: row
    required property ReclaimController controller
    property string text: ""

    objectName: "snapshotRow"
    implicitHeight: layout.implicitHeight + 20
    radius: 8
    color: OstrelTheme.bg2

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8
        OstrelSymbol {
            name: "clock.arrow.circlepath"
            color: OstrelTheme.ink
            size: 13
        }
        Text {
            objectName: "snapshotText"
            Layout.fillWidth: true
            text: row.text
            color: OstrelTheme.ink
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        OstrelPill {
            objectName: "snapshotThin"
            text: "Thin snapshots"
            active: false
            tint: OstrelTheme.warning
            onClicked: row.controller.thinSnapshots()
        }
    }
}
