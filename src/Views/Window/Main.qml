// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Mervane.Views

ApplicationWindow {
    width: 960
    height: 640
    visible: true
    title: "Mervane"
    color: OstrelTheme.bg
}
