// SPDX-License-Identifier: MIT
// The uninstaller's right column: the selected application's name, what it leaves
// behind, and the move of all of it to the Trash.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: column
    required property AppsController controller
    readonly property bool detail: controller.hasDetail

    color: OstrelTheme.bg

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        NameText {
            objectName: "appsTitle"
            Layout.fillWidth: true
            text: column.controller.title
            color: OstrelTheme.ink
            font.pixelSize: 22
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: "Uninstall Mac apps with residue cleanup — Application Support, caches, preferences, and logs."
            color: OstrelTheme.muted
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
        NameText {
            objectName: "appsNotice"
            visible: text !== ""
            Layout.fillWidth: true
            text: column.controller.notice
            color: OstrelTheme.warning
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
        Text {
            objectName: "appsHint"
            visible: column.controller.showsHint
            text: "Select an app to inspect leftovers."
            color: OstrelTheme.muted
            font.pixelSize: 13
        }

        NameText {
            objectName: "appsAbout"
            visible: column.detail
            text: column.controller.aboutText
            color: OstrelTheme.muted
            font.pixelSize: 13
        }
        OstrelPrimaryButton {
            objectName: "appsMove"
            visible: column.detail
            // 260 wide unless the label needs more in this font.
            Layout.fillWidth: false
            Layout.preferredWidth: Math.max(260, implicitWidth)
            leftPadding: 22
            rightPadding: 22
            text: "Move app + leftovers to Trash"
            enabled: !column.controller.forAllUsers && !column.controller.moving
            enabledLook: enabled
            onClicked: column.controller.trashApp()
        }
        NameText {
            objectName: "appsAllUsers"
            visible: column.detail && column.controller.forAllUsers
            Layout.fillWidth: true
            text: column.controller.allUsersNotice
            color: OstrelTheme.warning
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }

        ListView {
            id: rows
            objectName: "appsLeftovers"
            visible: column.detail
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 6
            model: column.controller.leftoverRows
            ScrollBar.vertical: ScrollBar {}
            delegate: LeftoverRow {
                width: rows.width - 12
                controller: column.controller
            }
        }

        Item {
            visible: !column.detail
            Layout.fillHeight: true
        }
    }
}
