// SPDX-License-Identifier: MIT
// The left column of the main window: the volume card, the scan actions, the panes, the
// pinned and recent folders, the exclusions, the bloat filters and the kind legend, in
// a scrolling column over a footer that always shows. It keeps no state: everything is
// the session's and the access controller's.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: sidebar
    objectName: "sidebarView"

    implicitWidth: 260
    color: OstrelTheme.bg2

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "sidebarScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: sections
                x: 12
                y: 12
                width: scroller.width - 24
                spacing: 14

                SidebarDriveCard {
                    Layout.fillWidth: true
                }
                SidebarQuickActions {
                    Layout.fillWidth: true
                }
                SidebarNavigation {
                    Layout.fillWidth: true
                }
                SidebarFolders {
                    Layout.fillWidth: true
                }
                SidebarExcluded {
                    Layout.fillWidth: true
                }
                SidebarFilters {
                    Layout.fillWidth: true
                }
                SidebarKindLegend {
                    Layout.fillWidth: true
                }
            }
        }

        SidebarFooter {
            Layout.fillWidth: true
        }
    }
}
