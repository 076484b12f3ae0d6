// SPDX-License-Identifier: MIT
// The session's transient message: a capsule centred at the bottom of the window, shown
// while ScanSession.toast holds a text (an empty one shows the bolt alone). It rises in
// and fades, and takes no pointer events, so whatever lies beneath stays usable.
import QtQuick
import Mervane.App
import Mervane.Views

Item {
    id: layer
    readonly property bool showing: ScanSession.toast !== undefined
    // The last message, kept while the capsule fades out.
    property string text: ""

    function follow() {
        if (layer.showing) layer.text = ScanSession.toast
    }
    Connections {
        target: ScanSession
        function onToastChanged() { layer.follow() }
    }
    Component.onCompleted: layer.follow()

    enabled: false
    visible: capsule.opacity > 0

    OstrelShadow {
        anchors.fill: capsule
        anchors.margins: -margin
        cornerRadius: 8
        radius: 12
        offsetY: 4
        color: Qt.rgba(0, 0, 0, 0.5)
        opacity: capsule.opacity
    }
    Rectangle {
        id: capsule
        objectName: "toastCapsule"
        anchors.horizontalCenter: parent.horizontalCenter
        y: layer.height - 20 - capsule.height + (layer.showing ? 0 : 20 + capsule.height)
        width: row.implicitWidth + 28
        height: row.implicitHeight + 16
        radius: 8
        color: Qt.rgba(OstrelTheme.bg2.r, OstrelTheme.bg2.g, OstrelTheme.bg2.b, 0.96)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        opacity: layer.showing ? 1 : 0

        Behavior on y {
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 220 }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            OstrelSymbol {
                objectName: "toastBolt"
                anchors.verticalCenter: parent.verticalCenter
                name: "bolt.fill"
                size: 11
                color: OstrelTheme.accent
            }
            NameText {
                objectName: "toastText"
                visible: layer.text !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, layer.width - 120))
                elide: Text.ElideRight
                text: layer.text
                color: OstrelTheme.ink
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }
    }
}
