// SPDX-License-Identifier: MIT
// The uninstaller's left column: title, filter, duplicate switch and the application list.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: column
    required property AppsController controller

    color: OstrelTheme.bg

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Text {
            text: "Apps Manager"
            color: OstrelTheme.ink
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }

        TextField {
            objectName: "appsFilter"
            Layout.fillWidth: true
            placeholderText: "Filter apps"
            text: column.controller.filter
            onTextEdited: column.controller.filter = text
            padding: 8
            color: OstrelTheme.ink
            placeholderTextColor: OstrelTheme.muted
            selectionColor: OstrelTheme.accent
            font.pixelSize: 13
            background: Rectangle {
                radius: 8
                color: OstrelTheme.bg3
            }
        }

        CheckBox {
            id: duplicates
            objectName: "appsDuplicates"
            focusPolicy: Qt.TabFocus
            text: "Duplicate bundle IDs only"
            checked: column.controller.duplicatesOnly
            onToggled: column.controller.duplicatesOnly = checked
            padding: 0
            font.pixelSize: 12
            indicator: Rectangle {
                x: duplicates.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 14
                implicitHeight: 14
                radius: 3
                color: duplicates.checked ? OstrelTheme.accent : OstrelTheme.bg3
                border.width: 1
                border.color: duplicates.checked ? OstrelTheme.accent : Qt.rgba(1, 1, 1, 0.18)
                Text {
                    anchors.centerIn: parent
                    visible: duplicates.checked
                    text: "✓"
                    color: "white"
                    font.pixelSize: 11
                    font.bold: true
                }
            }
            contentItem: Text {
                leftPadding: duplicates.indicator.width + duplicates.spacing
                text: duplicates.text
                font: duplicates.font
                color: OstrelTheme.muted
                verticalAlignment: Text.AlignVCenter
            }
        }

        Text {
            objectName: "appsLoading"
            visible: column.controller.loading
            text: "Listing apps…"
            color: OstrelTheme.accent
            font.pixelSize: 12
        }

        ListView {
            id: list
            objectName: "appsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: column.controller.shown
            keyNavigationEnabled: false
            Keys.onUpPressed: column.controller.moveSelection(-1)
            Keys.onDownPressed: column.controller.moveSelection(1)
            ScrollBar.vertical: ScrollBar {}

            delegate: AppRow {
                width: list.width
                controller: column.controller
                onClicked: list.forceActiveFocus()
            }
        }
    }
}
