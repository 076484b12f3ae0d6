// SPDX-License-Identifier: MIT
// One opening of the search: the dimmed backdrop and the panel with the query row, the
// filter chips and the results. Its state is the SearchController made with it.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mervane.App
import Mervane.Views

Item {
    id: root
    readonly property alias search: controller

    SearchController {
        id: controller
    }

    function close() {
        ScanSession.searchOpen = false
    }

    Keys.onEscapePressed: close()
    // Reaches here when the query field does not have the focus (after a click on a row).
    Keys.onSpacePressed: event => {
        const target = controller.spaceTarget()
        event.accepted = target !== ""
        if (event.accepted)
            QuickLook.show(target)
    }

    Component.onCompleted: queryField.forceActiveFocus()

    Rectangle {
        objectName: "searchBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: 0.35
        // Takes the pointer, hover included: the dimmed map below shows no tooltip and
        // keeps its focused tile.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onClicked: root.close()
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    OstrelShadow {
        anchors.fill: panel
        anchors.margins: -margin
        cornerRadius: 14
        radius: 30
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    Rectangle {
        id: panel
        objectName: "searchPanel"
        width: Math.min(720, root.width - 32)
        height: column.implicitHeight
        anchors.top: parent.top
        anchors.topMargin: 80
        anchors.horizontalCenter: parent.horizontalCenter
        color: OstrelTheme.bg2
        radius: 14
        clip: true
        // Clicks on the panel stay there; only the backdrop closes.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 14
                Layout.bottomMargin: 8
                spacing: 10

                OstrelSymbol {
                    name: "magnifyingglass"
                    color: OstrelTheme.accent
                    size: 16
                }
                TextField {
                    id: queryField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: "Search files and folders…"
                    placeholderTextColor: OstrelTheme.muted
                    color: OstrelTheme.ink
                    font.pixelSize: 16
                    leftPadding: 0
                    rightPadding: 0
                    background: null
                    selectByMouse: true
                    text: controller.query
                    onTextEdited: controller.query = text
                    onAccepted: controller.go()
                }
                BusyIndicator {
                    objectName: "searchBusy"
                    visible: controller.busy
                    running: controller.busy
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                }
                Rectangle {
                    implicitWidth: escText.implicitWidth + 12
                    implicitHeight: escText.implicitHeight + 4
                    radius: 4
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                    Text {
                        id: escText
                        anchors.centerIn: parent
                        text: "esc"
                        color: OstrelTheme.muted
                        font.pixelSize: 10
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.bottomMargin: 10
                spacing: 8

                SearchFilterChip {
                    objectName: "kindChip"
                    title: "Kind"
                    text: controller.kindLabel
                    entries: controller.kindChoices.map(choice => choice.label)
                    onChosen: index => controller.chooseKind(controller.kindChoices[index].kind)
                }
                SearchFilterChip {
                    objectName: "sizeChip"
                    title: "Size"
                    text: controller.minSize
                    entries: controller.sizeChoices
                    onChosen: index => controller.chooseSize(controller.sizeChoices[index])
                }
                SearchFilterChip {
                    objectName: "recencyChip"
                    title: "Modified"
                    text: controller.recency
                    entries: controller.recencyChoices
                    onChosen: index => controller.chooseRecency(controller.recencyChoices[index])
                }
                Item { Layout.fillWidth: true }
            }

            Rectangle {
                visible: controller.hits.length > 0
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(1, 1, 1, 0.08)
            }

            ListView {
                id: results
                objectName: "searchResults"
                visible: controller.hits.length > 0
                Layout.fillWidth: true
                implicitHeight: Math.min(420, contentHeight + topMargin + bottomMargin)
                clip: true
                spacing: 2
                topMargin: 8
                bottomMargin: 8
                leftMargin: 8
                rightMargin: 8
                boundsBehavior: Flickable.StopAtBounds
                model: controller.hits
                // Shown whenever the list is taller than its room, not only while it moves.
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                    visible: size < 1.0
                }

                delegate: SearchHitRow {
                    required property var modelData
                    width: results.width - results.leftMargin - results.rightMargin
                    hit: modelData
                    selected: controller.selectedPath === modelData.path
                    search: controller
                    // Space then previews this row rather than typing into the field.
                    onClicked: results.forceActiveFocus()
                }
            }

            Text {
                objectName: "searchNoResults"
                visible: controller.showsNoResults
                Layout.fillWidth: true
                padding: 20
                text: "No results"
                color: OstrelTheme.muted
                font.pixelSize: 13
            }
        }
    }

    // The outline, above the clipped content.
    Rectangle {
        anchors.fill: panel
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
}
