// SPDX-License-Identifier: MIT
// "Quick Actions": scan the whole disk (through the access rule), the home folder or a
// chosen folder; while a scan runs these rest and "Cancel Scan" appears below them.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

ColumnLayout {
    id: actions
    readonly property bool scanning: ScanSession.status === "scanning"

    spacing: 6

    SidebarSectionHeader {
        Layout.fillWidth: true
        title: "Quick Actions"
        symbol: "bolt.fill"
        tint: OstrelTheme.accent
    }

    OstrelPrimaryButton {
        id: fullScan
        objectName: "scanFullMac"
        focusPolicy: Qt.TabFocus
        text: "Scan Full Mac"
        enabledLook: !actions.scanning
        enabled: !actions.scanning
        contentItem: RowLayout {
            spacing: 8
            OstrelSymbol {
                name: "externaldrive.badge.timemachine"
                size: fullScan.font.pixelSize
                weight: fullScan.font.weight
                color: "white"
            }
            Text {
                Layout.fillWidth: true
                text: fullScan.text
                font: fullScan.font
                color: "white"
                elide: Text.ElideRight
            }
        }
        onClicked: {
            if (AccessController.allowsScan("/"))
                ScanSession.scan("/")
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        OstrelSecondaryButton {
            objectName: "scanHome"
            focusPolicy: Qt.TabFocus
            enabled: !actions.scanning
            opacity: enabled ? 1 : 0.55
            symbol: "house.fill"
            text: "Scan Home"
            onClicked: ScanSession.scan(ScanSession.homePath)
        }
        OstrelSecondaryButton {
            objectName: "chooseFolder"
            focusPolicy: Qt.TabFocus
            enabled: !actions.scanning
            opacity: enabled ? 1 : 0.55
            symbol: "folder.fill"
            text: "Choose…"
            onClicked: ScanSession.chooseFolder()
        }
    }

    OstrelSecondaryButton {
        objectName: "cancelScan"
        visible: actions.scanning
        focusPolicy: Qt.TabFocus
        symbol: "xmark.circle.fill"
        labelColor: OstrelTheme.error
        text: "Cancel Scan"
        onClicked: ScanSession.cancel()
    }
}
