// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Rectangle {
    id: root
    width: 760
    height: 620
    color: OstrelTheme.bg

    // Every symbol the views name, beside the bloat filters' own.
    readonly property var usedNames: [
        "app.badge", "app.badge.checkmark", "archivebox", "arrow.clockwise", "arrow.down",
        "arrow.up", "battery.100", "bolt.fill", "chevron.down", "chevron.left",
        "chevron.left.forwardslash.chevron.right", "chevron.right", "chevron.up",
        "chevron.up.chevron.down", "circle.grid.2x2", "clock.arrow.circlepath", "cpu",
        "curlybraces", "doc", "doc.text", "exclamationmark.triangle.fill", "externaldrive",
        "externaldrive.badge.timemachine", "externaldrive.fill", "eye.slash", "eye.slash.fill",
        "film", "folder", "folder.badge.minus", "folder.fill", "house.fill", "internaldrive",
        "list.bullet", "magnifyingglass", "memorychip", "network", "photo", "plus",
        "sparkles", "square.grid.2x2", "square.split.2x2", "star", "star.fill",
        "text.viewfinder", "trash", "waveform.path.ecg", "xmark", "xmark.circle.fill"
    ]

    Component {
        id: symbolComponent
        OstrelSymbol { color: "#ff0000"; size: 24 }
    }

    // A sheet of every symbol at the sizes the views use, for looking at.
    Component {
        id: sheetComponent
        Rectangle {
            width: root.width
            height: grid.implicitHeight + 20
            color: OstrelTheme.bg
            Grid {
                id: grid
                x: 10
                y: 10
                columns: 4
                columnSpacing: 16
                rowSpacing: 6
                Repeater {
                    model: sheetSymbol.names
                    Row {
                        required property string modelData
                        spacing: 6
                        width: 170
                        Repeater {
                            model: [10, 12, 14, 18, 24]
                            OstrelSymbol {
                                required property int modelData
                                anchors.verticalCenter: parent.verticalCenter
                                size: modelData
                                name: parent.modelData
                                color: modelData === 14 ? OstrelTheme.accent : OstrelTheme.ink
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 70
                            text: parent.modelData
                            color: OstrelTheme.muted
                            font.pixelSize: 8
                            elide: Text.ElideLeft
                        }
                    }
                }
            }
            OstrelSymbol { id: sheetSymbol; visible: false }
        }
    }

    TestCase {
        name: "Symbols"
        when: windowShown

        function redPixels(item) {
            const image = grabImage(item)
            let count = 0
            for (let y = 0; y < image.height; ++y)
                for (let x = 0; x < image.width; ++x)
                    if (image.red(x, y) > 128 && image.green(x, y) < 100) ++count
            return count
        }

        function test_everyUsedNameDraws() {
            const names = root.usedNames.slice()
            for (const filter of ScanSession.filters) names.push(filter.symbol)
            for (const name of names) {
                const symbol = createTemporaryObject(symbolComponent, root, { name: name })
                verify(symbol.known, name)
                verify(testSupport.waitForPolish(symbol))
                verify(redPixels(symbol) > 12, name)
            }
        }

        function test_unknownNameDrawsNothing() {
            const symbol = createTemporaryObject(symbolComponent, root, { name: "no.such.symbol" })
            verify(!symbol.known)
            verify(testSupport.waitForPolish(symbol))
            compare(redPixels(symbol), 0)
        }

        function test_sheet() {
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(testSupport.waitForPolish(sheet))
            const path = testSupport.shotPath("symbols")
            if (path !== "") grabImage(sheet).save(path)
        }
    }
}
