// SPDX-License-Identifier: MIT
// The card that asks for Full Disk Access, over a dimmed backdrop that swallows every
// click. The main window shows it while AccessController.showGate is true. It checks
// again every 1.5 s while shown, so it goes away by itself once access is found.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: gate
    objectName: "accessGate"
    // How often the gate probes again while it is shown.
    property int recheckInterval: 1500

    Rectangle {
        objectName: "gateBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
        // No action: a click here neither closes the gate nor reaches what lies beneath.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Timer {
        interval: gate.recheckInterval
        repeat: true
        running: gate.visible
        onTriggered: AccessController.refresh()
    }

    OstrelShadow {
        anchors.fill: card
        anchors.margins: -margin
        cornerRadius: 16
        radius: 30
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    Rectangle {
        id: card
        objectName: "gateCard"
        anchors.centerIn: parent
        width: Math.min(540, gate.width - 32)
        height: content.implicitHeight + 56
        radius: 16
        color: OstrelTheme.bg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 28
            spacing: 16

            RowLayout {
                spacing: 10
                OstrelSymbol {
                    name: "externaldrive.fill"
                    size: 18
                    color: OstrelTheme.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: "Full Disk Access isn’t active yet"
                    color: OstrelTheme.ink
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
            }
            Text {
                objectName: "gateExplanation"
                Layout.fillWidth: true
                text: "Settings can show Mervane as on while still bound to an older copy. macOS matches the exact app that’s running. Toggle Mervane off, then on, using this app — then quit and reopen."
                color: OstrelTheme.muted
                font.pixelSize: 13
                wrapMode: Text.WordWrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                AccessGateStep {
                    Layout.fillWidth: true
                    number: "1"
                    instruction: "Click Grant access. Finder highlights this Mervane; Settings opens Full Disk Access."
                }
                AccessGateStep {
                    Layout.fillWidth: true
                    number: "2"
                    instruction: "Turn Mervane off, then on again. If you see two copies, enable the one Finder selected."
                }
                AccessGateStep {
                    Layout.fillWidth: true
                    number: "3"
                    instruction: "Click Quit & Reopen. The permission only applies after a relaunch."
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: appPath.implicitHeight + 16
                radius: 8
                color: OstrelTheme.bg3
                TextEdit {
                    id: appPath
                    objectName: "gateAppPath"
                    anchors.fill: parent
                    anchors.margins: 8
                    text: AccessController.appPath
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    color: OstrelTheme.muted
                    selectionColor: OstrelTheme.accent
                    font.pixelSize: 11
                    font.family: "monospace"
                }
            }
            RowLayout {
                spacing: 10
                OstrelPrimaryButton {
                    objectName: "gateGrant"
                    Layout.fillWidth: false
                    Layout.preferredWidth: 150
                    leftPadding: 22
                    rightPadding: 22
                    text: "Grant access"
                    onClicked: AccessController.grantAccess()
                }
                OstrelSecondaryButton {
                    objectName: "gateRelaunch"
                    Layout.fillWidth: false
                    Layout.preferredWidth: 140
                    text: "Quit & Reopen"
                    onClicked: AccessController.relaunch()
                }
                GatePlainButton {
                    objectName: "gateCheck"
                    text: "Check again"
                    onClicked: AccessController.refresh()
                }
            }
            Text {
                objectName: "gateRelaunchFailed"
                Layout.fillWidth: true
                visible: AccessController.relaunchFailed
                text: "Mervane could not be started again. Quit it and open it yourself."
                color: OstrelTheme.error
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
            GatePlainButton {
                objectName: "gateNotNow"
                text: "Not now — scan a folder"
                onClicked: AccessController.skipGate()
            }
            Text {
                Layout.fillWidth: true
                text: "Scan Home and Choose Folder work without this. Full Mac scan needs Full Disk Access on this exact app."
                color: OstrelTheme.muted
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
        }
    }

    component GatePlainButton: Button {
        id: plain
        padding: 2
        font.pixelSize: 12
        contentItem: Text {
            text: plain.text
            font: plain.font
            color: OstrelTheme.muted
            opacity: plain.down ? 0.6 : 1.0
        }
        background: Item {}
    }
}
