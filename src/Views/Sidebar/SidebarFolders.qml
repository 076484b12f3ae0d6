// SPDX-License-Identifier: MIT
// "Pinned" and "Recents": each list with its header only when it holds a folder; a
// recent folder that is also pinned shows a filled star. Nothing at all when both are
// empty.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    spacing: 6
    visible: ScanSession.pins.length > 0 || ScanSession.recents.length > 0

    SidebarSectionHeader {
        objectName: "pinnedHeader"
        Layout.fillWidth: true
        visible: ScanSession.pins.length > 0
        title: "Pinned"
        symbol: "star.fill"
        tint: OstrelTheme.warning
    }
    Repeater {
        objectName: "pinnedRows"
        model: ScanSession.pins
        delegate: SidebarPathRow {
            required property string modelData
            path: modelData
            pinned: true
        }
    }

    SidebarSectionHeader {
        objectName: "recentsHeader"
        Layout.fillWidth: true
        visible: ScanSession.recents.length > 0
        title: "Recents"
        symbol: "clock.arrow.circlepath"
        tint: OstrelTheme.muted
    }
    Repeater {
        objectName: "recentRows"
        model: ScanSession.recents
        delegate: SidebarPathRow {
            required property string modelData
            path: modelData
            pinned: ScanSession.pins.indexOf(modelData) >= 0
        }
    }
}
