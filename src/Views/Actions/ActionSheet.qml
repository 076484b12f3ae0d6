// SPDX-License-Identifier: MIT
// The frame of the main window's dialogs and alerts: a modal card centred over the
// window with a title, an optional message and a column of choices; Escape and a click
// outside dismiss it. The choices go in as children; `cancelText` adds the cancel choice,
// set apart at the bottom.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.Views

Popup {
    id: sheet
    property string heading: ""
    property string message: ""
    property string cancelText: "Cancel"
    // A symbol above the heading, none when empty.
    property string symbol: ""
    property color symbolColor: OstrelTheme.warning
    default property alias choices: choiceColumn.data

    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 320
    padding: 14
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    background: Rectangle {
        radius: 14
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }

    contentItem: ColumnLayout {
        spacing: 10
        OstrelSymbol {
            visible: sheet.symbol !== ""
            Layout.alignment: Qt.AlignHCenter
            name: sheet.symbol
            color: sheet.symbolColor
            size: 28
        }
        NameText {
            objectName: "sheetHeading"
            Layout.fillWidth: true
            text: sheet.heading
            color: OstrelTheme.ink
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
        }
        NameText {
            objectName: "sheetMessage"
            visible: sheet.message !== ""
            Layout.fillWidth: true
            text: sheet.message
            color: OstrelTheme.muted
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            id: choiceColumn
            objectName: "sheetChoices"
            Layout.fillWidth: true
            spacing: 0
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(1, 1, 1, 0.08)
        }
        ActionSheetButton {
            objectName: "sheetCancel"
            text: sheet.cancelText
            role: "cancel"
            onClicked: {
                sheet.cancelled()
                sheet.close()
            }
        }
    }
}
