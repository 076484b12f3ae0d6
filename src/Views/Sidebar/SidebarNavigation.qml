// SPDX-License-Identifier: MIT
// "Views & Tools": the rows that switch the main window's pane, and the Trash row, which
// asks before it empties the Trash. Exactly one pane row is highlighted, whoever set the
// pane.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    id: section
    spacing: 4

    // A click on "Trash" while it is empty, or while an emptying runs, does nothing.
    function askToEmptyTrash() {
        if (ScanSession.trashCount > 0 && !ScanSession.emptyingTrash)
            confirm.open()
    }

    SidebarSectionHeader {
        Layout.fillWidth: true
        title: "Views & Tools"
        symbol: "square.grid.2x2"
        tint: OstrelTheme.accent2
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        SidebarNavItem {
            objectName: "navMap"
            text: "Disk Treemap"
            symbol: "square.split.2x2"
            badge: ScanSession.current.isValid ? Formats.bytes(ScanSession.current.size) : ""
            active: ScanSession.pane === "map"
            onClicked: ScanSession.pane = "map"
        }
        SidebarNavItem {
            objectName: "navMonitor"
            text: "System Pulse"
            symbol: "waveform.path.ecg"
            badge: "Live"
            badgeColor: OstrelTheme.success
            active: ScanSession.pane === "monitor"
            onClicked: ScanSession.pane = "monitor"
        }
        SidebarNavItem {
            objectName: "navApps"
            text: "App Leftovers"
            symbol: "app.badge.checkmark"
            active: ScanSession.pane === "apps"
            onClicked: ScanSession.pane = "apps"
        }
        SidebarNavItem {
            objectName: "navTrash"
            text: "Trash"
            symbol: "trash"
            badge: ScanSession.trashCount > 0 ? String(ScanSession.trashCount) : ""
            badgeColor: ScanSession.trashCount > 0 ? OstrelTheme.warning : "transparent"
            onClicked: section.askToEmptyTrash()
        }
    }

    ActionSheet {
        id: confirm
        objectName: "emptyTrashSheet"
        heading: "Empty the Trash?"
        symbol: "trash"
        symbolColor: OstrelTheme.error
        message: (ScanSession.trashCount === 1 ? "The item" : "All " + ScanSession.trashCount + " items")
                 + " in the Trash will be deleted permanently. This cannot be undone."

        ActionSheetButton {
            objectName: "emptyTrashConfirm"
            text: "Empty Trash"
            role: "destructive"
            onClicked: {
                confirm.close()
                ScanSession.emptyTrash()
            }
        }
    }
}
