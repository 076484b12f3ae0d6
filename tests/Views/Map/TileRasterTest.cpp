// SPDX-License-Identifier: MIT
// The tile rasteriser against QPainter, and its shortcuts against its own slow path.
#include "Views/Map/TileRaster.hpp"

#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

namespace {

const QColor kBackground(18, 19, 24);

// Every image starts filled with the background, so any pixel nothing drew can be checked against
// kBackground.
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    return image;
}

// The largest difference of any channel of any pixel, and where.
struct Difference {
    int most = 0;
    QPoint at;
};
// QRect's bottom() and right() are inclusive, hence the <= bounds. The strict > keeps the first
// pixel, in row order, that reaches the largest difference.
Difference compare(const QImage& a, const QImage& b, const QRect& region) {
    Difference d;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > d.most) d = {most, QPoint(x, y)};
        }
    return d;
}

// Builds a glossy tile: a body shading from 0.92 to 0.7 of the tint, an outline at 0.4 and a gloss
// of alpha 0.12.
TileRaster::Shape tile(const QRectF& rect, const QColor& tint, double radius) {
    TileRaster::Shape shape;
    shape.rect = rect;
    shape.radius = radius;
    shape.bodyStart = TileRaster::premul(tint, 0.92);
    shape.bodyEnd = TileRaster::premul(tint, 0.7);
    shape.glossAlpha = 0.12f;
    shape.outline = TileRaster::premul(tint, 0.4);
    shape.outlineWidth = 1;
    return shape;
}

} // namespace

class TileRasterTest : public QObject {
    Q_OBJECT

private slots:
    // The rows cover edges on whole pixels and between pixels, a radius above half the height, and
    // a shape partly outside the image.
    void flatShapesMatchQPainter_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("radius");
        QTest::newRow("whole pixels") << QRectF(10, 12, 140, 90) << 8.0;
        QTest::newRow("between pixels") << QRectF(10.4, 12.7, 139.3, 90.5) << 5.0;
        QTest::newRow("radius past half the height") << QRectF(20, 20, 60, 9) << 8.0;
        QTest::newRow("half outside the image") << QRectF(-40, 150, 120, 80) << 8.0;
    }
    void flatShapesMatchQPainter() {
        QFETCH(QRectF, rect);
        QFETCH(double, radius);
        const QColor fill(59, 130, 246);
        QImage ours = canvas(200, 200);
        TileRaster::Shape shape;
        shape.rect = rect;
        shape.radius = radius;
        // Equal start and end colours give a flat body, so QPainter's plain brush is a fair
        // reference.
        shape.bodyStart = shape.bodyEnd = TileRaster::premul(fill);
        TileRaster::draw(ours, shape);

        QImage reference = canvas(200, 200);
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The reference clamps the radius to half the smaller side. In the third row the height is
        // 9, so r = min(8, 30, 4.5) = 4.5.
        const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
        painter.drawRoundedRect(rect, r, r);
        painter.end();

        // Antialiasing differs by method along the edge; the rest is the same colour.
        const Difference edge = compare(ours, reference, ours.rect());
        QVERIFY2(
            edge.most <= 32,
            qPrintable(
                QStringLiteral("%1 at %2,%3").arg(edge.most).arg(edge.at.x()).arg(edge.at.y())));
        // The inner region drops 2 pixels at each edge and is clipped to the image. The core then
        // drops r more at each side, which clears the corners, and there the colours must match
        // exactly. In the first row, inside is x 12 to 147 and r = 8, so the core runs x 20 to
        // 139.
        const QRect inside = rect.adjusted(2, 2, -2, -2).toAlignedRect().intersected(ours.rect());
        if (inside.width() > 4 && inside.height() > 4) {
            const QRect core = inside.adjusted(int(r), 0, -int(r), 0);
            QCOMPARE(compare(ours, reference, core).most, 0);
        }
        // Pixel (199, 0) lies far from every row's rect.
        QCOMPARE(ours.pixel(199, 0), kBackground.rgb()); // nothing drawn far away
    }

    // A tile over the folders it is nested in, written from the known backdrop, must
    // come out as blending it over what was drawn there.
    void backdropEqualsBlending_data() {
        QTest::addColumn<bool>("aligned");
        QTest::newRow("whole pixels") << true;
        QTest::newRow("between pixels") << false;
    }
    // middle sits in outer, inner sits in middle, and small lies past inner's right edge but still
    // within middle. The backdrops list, for each tile, the tiles it lies in, so the fast path can
    // compute its output from them instead of reading the image.
    void backdropEqualsBlending() {
        QFETCH(bool, aligned);
        const double shift = aligned ? 0 : 0.35;
        TileRaster::Shape outer = tile(QRectF(4 + shift, 4, 1500, 380), QColor(139, 92, 246), 8);
        TileRaster::Shape middle = tile(QRectF(6 + shift, 24, 1300, 350), QColor(236, 72, 153), 5);
        middle.wash = TileRaster::premul(QColor(255, 255, 255), 0.12); // a selected folder
        TileRaster::Shape inner = tile(QRectF(8 + shift, 44, 1250, 320), QColor(16, 185, 129), 5);
        TileRaster::Shape small = tile(QRectF(1270 + shift, 44, 30, 24), QColor(245, 158, 11), 5);

        // Shapes are drawn outer first, so without backdrops each one blends over pixels already
        // there.
        const auto render = [&](bool withBackdrops) {
            QImage image = canvas(1510, 390);
            const TileRaster::Backdrop onCanvas{TileRaster::premul(kBackground), {}};
            const TileRaster::Backdrop inOuter{TileRaster::premul(kBackground), {&outer}};
            const TileRaster::Backdrop inMiddle{TileRaster::premul(kBackground), {&outer, &middle}};
            for (auto [shape, backdrop] : {std::pair{&outer, &onCanvas},
                                           {&middle, &inOuter},
                                           {&inner, &inMiddle},
                                           {&small, &inMiddle}}) {
                // Drawing a copy keeps the Shape objects that the backdrops point at free of a
                // backdrop of their own.
                TileRaster::Shape drawn = *shape;
                drawn.backdrop = withBackdrops ? backdrop : nullptr;
                TileRaster::draw(image, drawn);
            }
            return image;
        };
        const QImage fast = render(true), blended = render(false);
        const Difference d = compare(fast, blended, fast.rect());
        // Up to 2 levels per channel of rounding difference is allowed between the two paths.
        QVERIFY2(d.most <= 2,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(d.most).arg(d.at.x()).arg(d.at.y())));
    }

    // Long runs step their colour in fixed point; it must not drift across them.
    void longGradientsStayExact() {
        // Each of the two passes is checked at every 7th pixel of row 0.
        QImage image(3000, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        TileRaster::Shape shape;
        shape.rect = QRectF(0, 0, 3000, 2);
        shape.bodyStart = TileRaster::premul(QColor(0, 0, 0));
        shape.bodyEnd = TileRaster::premul(QColor(255, 255, 255));
        // Over the unit square the body reaches half its way along the top row.
        for (const bool backdrop : {false, true}) {
            const TileRaster::Backdrop under{TileRaster::premul(Qt::black), {}};
            shape.backdrop = backdrop ? &under : nullptr;
            TileRaster::draw(image, shape);
            for (int x = 0; x < 3000; x += 7) {
                // The expected red is 255 times the mean of the pixel centre's fraction across, (x
                // + 0.5) / 3000, and 0.25. For example, x = 0 gives about 31.9 and x = 2996 about
                // 159.2, each within 1.
                const double expected = 255 * ((x + 0.5) / 3000 + 0.25) / 2;
                QVERIFY2(std::abs(qRed(image.pixel(x, 0)) - expected) <= 1.0,
                         qPrintable(QString::number(x)));
            }
        }
    }

    // Threads draw a layer in bands of rows; the bands must add up to exactly one draw,
    // with cuts through corners, glows and edges between pixels.
    void bandsGiveExactlyOneDraw() {
        // The selected tile's edges fall at y 30.6 and 90.6, with a glow of sigma 3. The cuts at
        // 29, 30 and 33 split its top edge and corners, and the later cuts split its bottom and
        // glow.
        TileRaster::Shape outer = tile(QRectF(4.35, 4, 300, 180), QColor(139, 92, 246), 8);
        TileRaster::Shape selected = tile(QRectF(20, 30.6, 120, 60), QColor(16, 185, 129), 5);
        selected.outline = TileRaster::premul(QColor(59, 130, 246));
        selected.outlineWidth = 2;
        selected.glow = TileRaster::premul(QColor(59, 130, 246), 0.6);
        selected.glowSigma = 3;
        selected.wash = TileRaster::premul(QColor(255, 255, 255), 0.12);
        const TileRaster::Backdrop onCanvas{TileRaster::premul(kBackground), {}};
        const TileRaster::Backdrop inOuter{TileRaster::premul(kBackground), {&outer}};
        outer.backdrop = &onCanvas;
        selected.backdrop = &inOuter;

        QImage whole = canvas(320, 200);
        for (const TileRaster::Shape* shape : {&outer, &selected})
            TileRaster::draw(whole, *shape);
        QImage banded = canvas(320, 200);
        // One Target wraps the banded image and serves every band.
        const TileRaster::Target target(banded);
        const int cuts[] = {0, 3, 7, 29, 30, 33, 61, 62, 95, 180, 200};
        // The loop runs the bands from the last one (180 to 200) back to the first. Each band
        // draws both shapes in layer order, and the result must match the whole draw pixel for
        // pixel.
        for (std::size_t band = std::size(cuts) - 1; band-- > 0;) // any order will do
            for (const TileRaster::Shape* shape : {&outer, &selected})
                TileRaster::draw(target, *shape, cuts[band], cuts[band + 1]);
        QCOMPARE(banded, whole);
    }

    void theHoleAndTheCornersStayUntouched() {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        TileRaster::Shape shape = tile(QRectF(0, 0, 100, 100), QColor(59, 130, 246), 8);
        // The hole covers x 10 to 89 and y 30 to 89. Pixel (50, 50) inside it stays fully
        // transparent, while (50, 20) above it is drawn.
        shape.hole = QRect(10, 30, 80, 60);
        TileRaster::draw(image, shape);
        QCOMPARE(image.pixel(50, 50), 0u);
        QVERIFY(qAlpha(image.pixel(50, 20)) > 0);

        image.fill(Qt::white);
        // Clipping clears the corner pixels. The middle of the top edge and (10, 10), whose pixel
        // centre lies inside the corner arc of radius 10, stay opaque white.
        TileRaster::clipToRoundedRect(image, QRectF(0, 0, 100, 100), 10);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(99, 99)), 0);
        QCOMPARE(image.pixel(50, 0), QColor(Qt::white).rgba());
        QCOMPARE(image.pixel(10, 10), QColor(Qt::white).rgba());
    }
};

QTEST_MAIN(TileRasterTest)
#include "TileRasterTest.moc"
