// SPDX-License-Identifier: MIT
// Asks before the Trash is emptied for good.
import QtQuick
import Mervane.App
import Mervane.Views

ActionSheet {
    id: sheet
    required property ReclaimController controller

    objectName: "reclaimConfirmEmpty"
    heading: "Empty the Trash?"
    message: "Everything in the Trash is deleted for good. This can't be undone."
    symbol: "trash"
    symbolColor: OstrelTheme.error

    ActionSheetButton {
        objectName: "reclaimConfirmEmptyButton"
        text: "Empty Trash"
        role: "destructive"
        onClicked: {
            sheet.controller.emptyTrash()
            sheet.close()
        }
    }
}
