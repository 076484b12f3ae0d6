// SPDX-License-Identifier: MIT
// The strip over the map: the analysis modes, the age colouring and the folder watch,
// then, at the trailing end, the actions on the selection and "Put Back" while there is
// something for them to act on. The modes scroll sideways when the pane is narrow; the
// actions stay in view at the end, so a selection can always be acted on.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Rectangle {
    id: bar
    readonly property int selectedCount: ScanSession.selected.length

    implicitHeight: Math.max(row.implicitHeight, actions.implicitHeight) + 12
    color: OstrelTheme.bg2

    // The first seven modes are set directly; the insight modes go through openQuorMode.
    component ModePill: OstrelPill {
        required property string mode
        required property bool viaQuor
        objectName: "mode_" + mode
        focusPolicy: Qt.TabFocus
        active: ScanSession.vizMode === mode
        onClicked: {
            if (viaQuor)
                ScanSession.openQuorMode(mode)
            else
                ScanSession.vizMode = mode
        }
    }

    Flickable {
        id: flick
        anchors.left: parent.left
        anchors.right: actions.left
        anchors.rightMargin: actions.implicitWidth > 0 ? 8 : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        contentWidth: row.implicitWidth + (actions.implicitWidth > 0 ? 14 : 28)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        RowLayout {
            id: row
            x: 14
            y: 6
            spacing: 6

            ModePill { mode: "treemap"; viaQuor: false; text: "Treemap"; tint: OstrelTheme.accent }
            ModePill { mode: "list"; viaQuor: false; text: "List Wins"; tint: OstrelTheme.success }
            ModePill { mode: "grew"; viaQuor: false; text: "Grew"; tint: OstrelTheme.warning }
            ModePill { mode: "duplicates"; viaQuor: false; text: "Duplicates"; tint: OstrelTheme.accent2 }
            ModePill { mode: "compare"; viaQuor: false; text: "Compare"; tint: OstrelTheme.cyan }
            ModePill { mode: "largest"; viaQuor: false; text: "Largest"; tint: OstrelTheme.error }
            // Symbolic links whose target is gone. The cloud list is not offered: this
            // platform has no cloud-only files.
            ModePill { mode: "aliases"; viaQuor: false; text: "Broken Links"; tint: OstrelTheme.warning }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 14
                color: Qt.rgba(1, 1, 1, 0.1)
            }
            ModePill {
                id: clonesPill
                mode: "clones"; viaQuor: true; text: "APFS Clones"; tint: OstrelTheme.success
                OstrelToolTip {
                    visible: clonesPill.hovered
                    text: "APFS clones and hard links"
                }
            }
            ModePill {
                id: historyPill
                mode: "history"; viaQuor: true; text: "History"; tint: OstrelTheme.accent
                OstrelToolTip {
                    visible: historyPill.hovered
                    text: "usage over past scans"
                }
            }
            ModePill { mode: "safe"; viaQuor: true; text: "Safe Score"; tint: OstrelTheme.success }
            OstrelPill {
                objectName: "heatmapPill"
                focusPolicy: Qt.TabFocus
                text: ScanSession.heatmap ? "Age Heatmap" : "Age"
                tint: OstrelTheme.warning
                active: ScanSession.heatmap
                onClicked: ScanSession.heatmap = !ScanSession.heatmap
            }
            OstrelPill {
                objectName: "watchPill"
                focusPolicy: Qt.TabFocus
                text: ScanSession.watching ? "Watching" : "Watch"
                tint: OstrelTheme.warning
                active: ScanSession.watching
                enabled: ScanSession.current.isValid
                opacity: enabled ? 1 : 0.45
                onClicked: {
                    if (ScanSession.watching)
                        ScanSession.stopWatch()
                    else
                        ScanSession.startWatch()
                }
            }
        }
    }

    // A mouse wheel turned up or down scrolls the modes sideways; clicks pass through.
    MouseArea {
        anchors.fill: flick
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            const delta = wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
            const end = Math.max(0, flick.contentWidth - flick.width)
            flick.contentX = Math.max(0, Math.min(end, flick.contentX - delta))
        }
    }
    // The modes fade out at an edge where more of them lie beyond it.
    Rectangle {
        anchors.left: flick.left
        anchors.verticalCenter: flick.verticalCenter
        width: 24
        height: flick.height - 2
        visible: flick.contentX > 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: OstrelTheme.bg2 }
            GradientStop { position: 1.0; color: Qt.rgba(OstrelTheme.bg2.r, OstrelTheme.bg2.g, OstrelTheme.bg2.b, 0) }
        }
    }
    Rectangle {
        anchors.right: flick.right
        anchors.verticalCenter: flick.verticalCenter
        width: 24
        height: flick.height - 2
        visible: flick.contentX + flick.width < flick.contentWidth - 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(OstrelTheme.bg2.r, OstrelTheme.bg2.g, OstrelTheme.bg2.b, 0) }
            GradientStop { position: 1.0; color: OstrelTheme.bg2 }
        }
    }

    RowLayout {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: actions.implicitWidth > 0 ? 14 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        OstrelPill {
            objectName: "queuePill"
            visible: bar.selectedCount > 0
            focusPolicy: Qt.TabFocus
            text: "Queue (" + bar.selectedCount + ")"
            tint: OstrelTheme.error
            active: true
            onClicked: ScanSession.queueSelected()
        }
        OstrelPill {
            objectName: "zipPill"
            visible: bar.selectedCount > 0
            focusPolicy: Qt.TabFocus
            text: "Zip (" + bar.selectedCount + ")"
            tint: OstrelTheme.warning
            active: true
            onClicked: ScanSession.zipThenTrash(ScanSession.selectedNodes)
        }
        OstrelPill {
            objectName: "clearPill"
            visible: bar.selectedCount > 0
            focusPolicy: Qt.TabFocus
            text: "Clear"
            tint: OstrelTheme.accent
            onClicked: ScanSession.clearSelection()
        }
        OstrelPill {
            objectName: "putBackPill"
            visible: ScanSession.lastTrashed.length > 0
            focusPolicy: Qt.TabFocus
            text: "Put Back"
            tint: OstrelTheme.success
            active: true
            onClicked: ScanSession.undoTrash()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }
}
