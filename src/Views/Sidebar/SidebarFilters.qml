// SPDX-License-Identifier: MIT
// "Dev Bloat Filters": one row per filter of the session, in catalogue order.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        spacing: 6
        OstrelSymbol {
            name: "chevron.left.forwardslash.chevron.right"
            size: 11
            color: OstrelTheme.accent2
        }
        Text {
            text: "DEV BLOAT FILTERS"
            color: OstrelTheme.muted
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: "Toggle to highlight in treemap · slash to skip"
        color: Qt.rgba(OstrelTheme.muted.r, OstrelTheme.muted.g, OstrelTheme.muted.b, 0.75)
        font.pixelSize: 10
        wrapMode: Text.WordWrap
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Repeater {
            objectName: "filterRows"
            model: ScanSession.filters
            delegate: SidebarFilterRow {
                required property var modelData
                filter: modelData
            }
        }
    }
}
