// SPDX-License-Identifier: MIT
// Shown while the session's `criticalWarning` holds a node the protection rules refused:
// the reason and the path, "Move to Trash" for that node alone, and "Cancel". Any way of
// closing it clears `criticalWarning`. Mounted once by the main window.
import QtQuick
import Mervane.App
import Mervane.Views

ActionSheet {
    id: alert
    heading: "Protected location"
    symbol: "exclamationmark.triangle.fill"
    message: ContentTrash.protectedMessage

    function follow() {
        if (ScanSession.criticalWarning.isValid)
            alert.open()
        else
            alert.close()
    }
    Connections {
        target: ScanSession
        function onCriticalWarningChanged() { alert.follow() }
    }
    Component.onCompleted: alert.follow()
    onClosed: ContentTrash.dismissProtected()

    ActionSheetButton {
        objectName: "alertMove"
        text: "Move to Trash"
        role: "destructive"
        onClicked: { ContentTrash.moveProtected(); alert.close() }
    }
}
