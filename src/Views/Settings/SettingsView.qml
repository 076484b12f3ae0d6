// SPDX-License-Identifier: MIT
// The Settings form: opening at login, start hidden, the disk alert, the excluded
// folders, the screenshot watcher and the assistant's key. Each control is bound to the
// object that owns its choice; the form keeps none of its own but the key as typed.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ScrollView {
    id: view
    property SettingsForm form: SettingsForm {}

    objectName: "settingsView"
    implicitWidth: 500
    implicitHeight: 560
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: view.availableWidth
        spacing: 18

        SettingsSection {
            title: "Startup"
            SettingsSwitchRow {
                objectName: "openAtLogin"
                text: "Open at login"
                checked: view.form.loginOn
                onToggledTo: on => view.form.setLoginOn(on)
            }
            SettingsSwitchRow {
                objectName: "startHidden"
                text: "Start hidden in menu bar"
                checked: view.form.startHidden
                onToggledTo: on => view.form.setStartHidden(on)
            }
        }

        SettingsSection {
            title: "Alerts"
            SettingsSwitchRow {
                objectName: "diskAlerts"
                text: "Notify when disk is 90% full"
                checked: view.form.diskAlerts
                onToggledTo: on => view.form.setDiskAlerts(on)
            }
        }

        SettingsSection {
            title: "Excluded folders"
            Text {
                objectName: "noExcludes"
                visible: ScanSession.excludes.length === 0
                text: "None. Add folders to skip on every scan."
                color: OstrelTheme.muted
                font.pixelSize: 13
            }
            Repeater {
                model: ScanSession.excludes
                delegate: RowLayout {
                    id: excludeRow
                    required property string modelData
                    objectName: "exclude"
                    Layout.fillWidth: true
                    spacing: 10
                    NameText {
                        objectName: "excludePath"
                        Layout.fillWidth: true
                        text: excludeRow.modelData
                        color: OstrelTheme.ink
                        font.pixelSize: 12
                        maximumLineCount: 1
                        elide: Text.ElideMiddle
                    }
                    OstrelSecondaryButton {
                        objectName: "removeExclude"
                        Layout.fillWidth: false
                        text: "Remove"
                        onClicked: ScanSession.removeExclude(excludeRow.modelData)
                    }
                }
            }
            OstrelSecondaryButton {
                objectName: "addExclude"
                Layout.fillWidth: false
                text: "Add folder…"
                symbol: "plus"
                onClicked: ScanSession.addExclude()
            }
        }

        SettingsSection {
            title: "Screenshot OCR"
            SettingsSwitchRow {
                objectName: "ocr"
                text: "Watch Desktop and suggest names"
                checked: view.form.ocrEnabled
                onToggledTo: on => view.form.setOcrEnabled(on)
            }
            Text {
                Layout.fillWidth: true
                text: "Uses on-device Vision. Does not upload screenshots."
                color: OstrelTheme.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }

        SettingsSection {
            title: "AI hub (SpaceXAI)"
            TextField {
                objectName: "apiKey"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                placeholderText: "XAI_API_KEY"
                placeholderTextColor: OstrelTheme.muted
                text: view.form.apiKey
                onTextEdited: view.form.setApiKey(text)
                color: OstrelTheme.ink
                selectionColor: OstrelTheme.accent
                font.pixelSize: 13
                padding: 8
                background: Rectangle {
                    radius: 6
                    color: OstrelTheme.bg3
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.08)
                }
            }
            NameText {
                objectName: "keyProblem"
                Layout.fillWidth: true
                visible: text.length > 0
                text: view.form.keyProblem
                color: OstrelTheme.warning
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: "https://console.x.ai · model grok-4.5 · never shipped in the app binary."
                color: OstrelTheme.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
