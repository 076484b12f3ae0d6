// SPDX-License-Identifier: MIT
// The tile painter's labels over their soft shadow, against the bare tile rasterised alone.
#include "Views/Map/TreemapTilePainter.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/Theme.hpp"
#include "Views/Map/TileRaster.hpp"

#include <QtTest>
#include <algorithm>

namespace {

// What a label does to each pixel of its tile: brighter (its white text and symbol) or
// darker (its shadow) than the tile drawn without it.
struct LabelPixels {
    QImage with;
    QImage without;

    int change(int x, int y) const { return qGray(with.pixel(x, y)) - qGray(without.pixel(x, y)); }
    // The rows holding pixels the label brightens, within `columns`.
    std::pair<int, int> brightRows(int left, int right) const {
        int top = with.height(), bottom = -1;
        for (int y = 0; y < with.height(); ++y)
            for (int x = left; x <= right; ++x)
                if (change(x, y) > 40) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return {top, bottom};
    }
    int darkenedIn(const QRect& area) const {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += change(x, y) < -2;
        return count;
    }
    int darkenedIn(int row, int left, int right) const {
        return darkenedIn(QRect(QPoint(left, row), QPoint(right, row)));
    }
};

// One tile of 200 x 40 points, large enough for the symbol, the name and the size.
LabelPixels paintLabel(double scale) {
    static const DiskNode node{
        "Documents", "/home/ann/Documents", 1LL << 30, true, FileKind::folder, {}, std::nullopt};
    const TreemapRect tile{&node, 10, 10, 200, 40, 0, false, 1LL << 31};
    const QColor tint = toQColor(Theme::folderPalette[0]);
    const QSize pixels(qRound(220 * scale), qRound(60 * scale));

    LabelPixels result;
    result.with = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    TreemapTilePainter painter;
    painter.drawLayer(result.with, scale, {tile}, {0}, {tint}, {});
    result.without = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    result.without.fill(toQColor(Theme::bg));
    TileRaster::draw(result.without, TreemapTilePainter::shape(tile, tint, false, scale));
    return result;
}

} // namespace

class TreemapTilePainterTest : public QObject {
    Q_OBJECT

private slots:
    // A shadow blurred over 2 points, 1 point down, reaches a row above the text and more
    // than one row below it, and lies under the symbol too.
    void labelsLieOnASoftShadow_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void labelsLieOnASoftShadow() {
        QFETCH(double, scale);
        const LabelPixels label = paintLabel(scale);
        const auto px = [scale](double points) { return qRound(points * scale); };

        // The name, right of the symbol and left of the size.
        const int left = px(40), right = px(120);
        const auto [top, bottom] = label.brightRows(left, right);
        QVERIFY2(top < bottom, "the name is written");
        QVERIFY(label.darkenedIn(top - 1, left, right) > 0);
        QVERIFY(label.darkenedIn(bottom + px(2), left, right) > 0);
        QCOMPARE(label.darkenedIn(bottom + px(5), left, right), 0);

        // The symbol's box starts 6 points into the tile; its shadow reaches left of it.
        QVERIFY(label.darkenedIn(QRect(QPoint(px(13), px(16)), QPoint(px(15) - 1, px(28)))) > 0);
    }

    // A layer of many labels, each new to the painter: every one is written, whatever
    // the painter's caches do meanwhile.
    void everyLabelOfAFullLayer() {
        constexpr int columns = 20, rows = 25;
        std::vector<DiskNode> nodes;
        for (int i = 0; i < columns * rows; ++i)
            nodes.push_back({"file-" + std::to_string(i),
                             "/home/ann/file-" + std::to_string(i),
                             (i + 1) * 1000LL,
                             false,
                             FileKind::other,
                             {},
                             std::nullopt});
        std::vector<TreemapRect> tiles;
        std::vector<std::size_t> order;
        for (int i = 0; i < columns * rows; ++i) {
            tiles.push_back({&nodes[i], 96.0 * (i % columns), 40.0 * (i / columns), 96, 40, 0,
                             false, 1LL << 30});
            order.push_back(tiles.size() - 1);
        }
        const std::vector<QColor> tints(tiles.size(), toQColor(Theme::folderPalette[0]));
        QImage layer(96 * columns, 40 * rows, QImage::Format_ARGB32_Premultiplied);
        TreemapTilePainter painter;
        painter.drawLayer(layer, 1, tiles, order, tints, {});
        for (const TreemapRect& tile : tiles) {
            bool written = false;
            for (int y = int(tile.y) + 5; y < int(tile.y) + 20 && !written; ++y)
                for (int x = int(tile.x) + 20; x < int(tile.x) + 60 && !written; ++x)
                    written = qGray(layer.pixel(x, y)) > 200;
            QVERIFY2(written, tile.node->name.c_str());
        }
    }
};

QTEST_MAIN(TreemapTilePainterTest)
#include "TreemapTilePainterTest.moc"
