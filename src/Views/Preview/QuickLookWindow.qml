// SPDX-License-Identifier: MIT
// The preview window: whatever QuickLook shows last, an image, the start of a text, a
// folder's item count or a file's type, size and dates. A tool window, so bringing the
// main window back never brings it back too; Escape or Space closes it. Mounted once by
// the main window.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Mervane.App
import Mervane.Views

Window {
    id: window
    width: 720
    height: 540
    minimumWidth: 360
    minimumHeight: 260
    flags: Qt.Tool | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    title: QuickLook.name
    color: OstrelTheme.bg

    function updateBounds() {
        QuickLook.imageBounds = Qt.size(Math.round(window.width * Screen.devicePixelRatio),
                                        Math.round(window.height * Screen.devicePixelRatio))
    }
    onWidthChanged: updateBounds()
    onHeightChanged: updateBounds()
    Component.onCompleted: {
        updateBounds()
        window.visible = QuickLook.open
    }
    onClosing: QuickLook.close()

    Connections {
        target: QuickLook
        function onRaiseRequested() {
            window.show()
            window.raise()
            window.requestActivate()
        }
        function onOpenChanged() {
            if (!QuickLook.open) window.hide()
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel, "Space"]
        onActivated: window.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PreviewHeader {
            Layout.fillWidth: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                objectName: "previewLoading"
                anchors.centerIn: parent
                visible: QuickLook.loading
                text: "Loading…"
                color: OstrelTheme.muted
                font.pixelSize: 12
            }
            PreviewImage {
                objectName: "previewImage"
                anchors.fill: parent
                anchors.margins: 12
                visible: QuickLook.face === "image"
                image: QuickLook.image
            }
            PreviewText {
                anchors.fill: parent
                visible: QuickLook.face === "text"
            }
            PreviewInfo {
                anchors.fill: parent
                visible: QuickLook.face === "folder" || QuickLook.face === "info" || QuickLook.face === "missing"
            }
        }
    }
}
