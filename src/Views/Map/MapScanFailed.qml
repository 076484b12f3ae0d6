// SPDX-License-Identifier: MIT
// The face of a scan that found nothing readable while no map existed: the session's
// message as it stands and "Try Again", which scans the home folder.
import QtQuick
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 14

        OstrelSymbol {
            Layout.alignment: Qt.AlignHCenter
            name: "exclamationmark.triangle.fill"
            size: 36
            color: OstrelTheme.error
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Scan Failed"
            color: OstrelTheme.ink
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "failedMessage"
            Layout.fillWidth: true
            text: ScanSession.errorMessage
            textFormat: Text.PlainText
            color: Qt.rgba(OstrelTheme.error.r, OstrelTheme.error.g, OstrelTheme.error.b, 0.9)
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        OstrelSecondaryButton {
            objectName: "failedTryAgain"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.preferredWidth: 140
            focusPolicy: Qt.TabFocus
            text: "Try Again"
            onClicked: ScanSession.scan(ScanSession.homePath)
        }
    }
}
