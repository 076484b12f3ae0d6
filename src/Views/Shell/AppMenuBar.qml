// SPDX-License-Identifier: MIT
// The main window's menus: File holds Settings… and Quit, Edit the fifteen commands on
// the map's model, each enabled by the model's state. The keys work with the menus closed.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.App
import Mervane.Views

MenuBar {
    id: bar
    property MenuCommands commands: MenuCommands {
        session: ScanSession
    }

    objectName: "appMenuBar"
    palette.window: OstrelTheme.bg2
    palette.windowText: OstrelTheme.ink
    palette.base: OstrelTheme.bg2
    palette.text: OstrelTheme.ink
    palette.buttonText: OstrelTheme.ink
    palette.highlight: OstrelTheme.accent
    palette.highlightedText: "white"

    delegate: MenuBarItem {
        id: barItem
        leftPadding: 10
        rightPadding: 10
        contentItem: Text {
            text: barItem.text
            font.pixelSize: 13
            color: OstrelTheme.ink
        }
        background: Rectangle {
            implicitHeight: 26
            radius: 4
            color: barItem.highlighted ? Qt.rgba(1, 1, 1, 0.10) : "transparent"
        }
    }
    background: Rectangle {
        implicitHeight: 28
        color: OstrelTheme.bg2
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.06)
        }
    }

    component AppMenu: OstrelMenu {
        // Wide enough for the longest title beside its keys.
        minimumWidth: 330
    }

    AppMenu {
        title: "File"
        OstrelMenuItem {
            objectName: "settingsCommand"
            shortcutText: "Ctrl+,"
            action: Action {
                text: "Settings…"
                shortcut: "Ctrl+,"
                onTriggered: AppDelegate.openSettings()
            }
        }
        OstrelMenuSeparator {}
        OstrelMenuItem {
            objectName: "quitCommand"
            shortcutText: "Ctrl+Q"
            action: Action {
                text: "Quit"
                shortcut: "Ctrl+Q"
                onTriggered: AppDelegate.quit()
            }
        }
    }

    AppMenu {
        id: editMenu
        title: "Edit"
        Instantiator {
            model: bar.commands.titles.length
            delegate: OstrelMenuItem {
                required property int index
                objectName: "command" + index
                shortcutText: bar.commands.shortcutTexts[index]
                action: Action {
                    text: bar.commands.titles[index]
                    shortcut: bar.commands.shortcuts[index]
                    enabled: bar.commands.enabledStates[index] === true
                    onTriggered: bar.commands.trigger(index)
                }
            }
            onObjectAdded: (index, object) => editMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => editMenu.removeItem(object)
        }
    }
}
