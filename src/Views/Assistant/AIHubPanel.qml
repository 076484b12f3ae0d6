// SPDX-License-Identifier: MIT
// The assistant's panel: a question about the current scan, the quick question, and the
// answer or what went wrong. Its state lives in its own controller, made with the panel.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: panel
    property AIHubController hub: AIHubController {
        session: ScanSession
    }

    objectName: "aiPanel"
    width: 560
    height: 420
    radius: 14
    color: OstrelTheme.bg2
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)
    clip: true

    // The field takes the keys as the panel opens, whatever held them before: Return
    // right away asks the question already in it.
    Component.onCompleted: field.forceActiveFocus()

    // A click on the panel stays on it.
    MouseArea { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            OstrelSymbol {
                objectName: "aiSymbol"
                name: "sparkles"
                color: OstrelTheme.warning
                size: 16
            }
            Text {
                text: "Mervane AI"
                color: OstrelTheme.ink
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: closeButton
                objectName: "aiClose"
                onClicked: panel.hub.close()
                contentItem: Text {
                    text: "Close"
                    color: OstrelTheme.ink
                    opacity: closeButton.down ? 0.6 : 1.0
                    font.pixelSize: 13
                }
            }
        }

        Text {
            objectName: "aiProvider"
            Layout.fillWidth: true
            text: "SpaceXAI (xAI) · grok-4.5. Uses your scan summary. Key is set in Settings."
            color: OstrelTheme.muted
            font.pixelSize: 11
            elide: Text.ElideRight
        }

        TextField {
            id: field
            objectName: "aiPrompt"
            Layout.fillWidth: true
            focus: true
            text: panel.hub.prompt
            onTextEdited: panel.hub.prompt = text
            onAccepted: panel.hub.ask()
            Keys.onEscapePressed: panel.hub.close()
            placeholderText: "Ask about this scan"
            placeholderTextColor: OstrelTheme.muted
            color: OstrelTheme.ink
            selectionColor: OstrelTheme.accent
            font.pixelSize: 13
            padding: 8
            background: Rectangle {
                radius: 8
                color: OstrelTheme.bg3
            }
        }

        RowLayout {
            spacing: 8
            OstrelPill {
                objectName: "aiQuick"
                text: "What can I delete?"
                active: false
                tint: OstrelTheme.accent
                onClicked: panel.hub.askQuick()
            }
            OstrelPrimaryButton {
                objectName: "aiAsk"
                text: "Ask"
                Layout.fillWidth: false
                Layout.preferredWidth: 90
                enabled: !panel.hub.busy
                enabledLook: !panel.hub.busy
                onClicked: panel.hub.ask()
            }
        }

        PulseSpinner {
            objectName: "aiBusy"
            visible: panel.hub.busy
            color: OstrelTheme.muted
        }

        NameText {
            objectName: "aiError"
            Layout.fillWidth: true
            visible: panel.hub.error !== ""
            text: panel.hub.error
            color: OstrelTheme.error
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }

        ScrollView {
            id: scroller
            objectName: "aiReplyScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Room for the bar, shown whenever the answer is longer than fits.
            rightPadding: replyBar.visible ? replyBar.width + 6 : 0
            ScrollBar.vertical: ScrollBar {
                id: replyBar
                objectName: "aiReplyBar"
                parent: scroller
                x: scroller.width - width
                height: scroller.height
                policy: ScrollBar.AlwaysOn
                visible: scroller.contentHeight > scroller.height
            }
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            TextEdit {
                objectName: "aiReply"
                width: scroller.availableWidth
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: panel.hub.reply !== "" ? panel.hub.reply
                                             : "Replies stay on this Mac until you close the hub."
                color: panel.hub.reply !== "" ? OstrelTheme.ink : OstrelTheme.muted
                selectionColor: OstrelTheme.accent
                selectedTextColor: "white"
                font.pixelSize: 13
            }
        }
    }
}
