// SPDX-License-Identifier: MIT
// The application uninstaller: the installed applications on the left, what the selected
// one leaves behind on the right. Its state lives in its own controller, made afresh with
// each pane; the listing starts as the pane appears.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mervane.App
import Mervane.Views

Rectangle {
    id: view
    property AppsController controller: AppsController {}

    implicitWidth: 900
    implicitHeight: 600
    color: OstrelTheme.bg

    Component.onCompleted: controller.load()

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Item {
            implicitWidth: 7
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1
                height: parent.height
                color: Qt.rgba(1, 1, 1, 0.08)
            }
        }

        AppsListColumn {
            controller: view.controller
            SplitView.minimumWidth: 280
            SplitView.preferredWidth: 340
        }
        AppsDetailColumn {
            controller: view.controller
            SplitView.fillWidth: true
            SplitView.minimumWidth: 300
        }
    }
}
