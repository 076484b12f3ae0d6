// SPDX-License-Identifier: MIT
// The rule between groups of entries of an OstrelMenu.
import QtQuick
import QtQuick.Controls

MenuSeparator {
    topPadding: 4
    bottomPadding: 4
    contentItem: Rectangle {
        implicitHeight: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
}
