// SPDX-License-Identifier: MIT
// Every symbol on a 24-unit grid, y downwards; most of them keep within 2..22. Solid
// parts that carry cut-outs are built with path arithmetic once, here.
#include "SymbolShapes.hpp"

#include <QPainterPathStroker>
#include <QTransform>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

using P = QPointF;

// The first point starts a subpath and each later point joins it; `closed` adds the segment back
// to the first point. An empty list yields an empty path.
QPainterPath polyline(std::initializer_list<P> points, bool closed = false) {
    QPainterPath path;
    bool first = true;
    for (const P& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    if (closed) path.closeSubpath();
    return path;
}

// `r` serves as both corner radii, in grid units.
QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(P(cx, cy), r, r);
    return path;
}

// A line's outline with round ends: a stroke as a solid shape, for cut-outs.
QPainterPath outline(const QPainterPath& path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The width is the full stroke width, half on each side of the line. simplified() merges the
    // overlapping pieces a stroker produces, so the later union or subtraction sees one clean
    // outline.
    return stroker.createStroke(path).simplified();
}

// Qt's arc angles: degrees counter-clockwise from three o'clock.
P onCircle(P centre, qreal r, qreal degrees) {
    // y is subtracted because the grid's y runs downwards while the angles turn counter-clockwise
    // as seen. With centre (12, 13), r 8 and 90 degrees, the result is (12, 5), straight above the
    // centre.
    const qreal a = degrees * std::numbers::pi / 180.0;
    return {centre.x() + r * std::cos(a), centre.y() - r * std::sin(a)};
}

QPainterPath arc(P centre, qreal r, qreal startDegrees, qreal sweepDegrees) {
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the empty path's current point at the
    // origin to the arc's start.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, sweepDegrees);
    return path;
}

// Two wings behind `tip`, the arrow travelling towards `headingDegrees` (Qt angles).
QPainterPath arrowHead(P tip, qreal headingDegrees, qreal length) {
    // Both wings point back against the heading, 42 degrees to either side, so they open at 84
    // degrees. For a heading of 0 (rightwards) they lie at 138 and 222 degrees, both left of the
    // tip.
    const P back1 = onCircle(tip, length, headingDegrees + 180 - 42);
    const P back2 = onCircle(tip, length, headingDegrees + 180 + 42);
    return polyline({back1, tip, back2});
}

// An arc with an arrow head where it ends; a positive sweep runs counter-clockwise.
QPainterPath circularArrow(P centre, qreal r, qreal startDegrees, qreal sweepDegrees,
                           qreal headLength) {
    QPainterPath path = arc(centre, r, startDegrees, sweepDegrees);
    const qreal end = startDegrees + sweepDegrees;
    // The tangent of counter-clockwise travel at angle a is a + 90, and of clockwise travel a −
    // 90. arrow.clockwise ends at 30 − 300 = −270, the top of the circle, and gets heading −360,
    // pointing right.
    const qreal heading = end + (sweepDegrees > 0 ? 90 : -90);
    // addPath starts a new subpath, so the head's wings are not joined to the arc's end by an
    // extra line.
    path.addPath(arrowHead(onCircle(centre, r, end), heading, headLength));
    return path;
}

QPainterPath star(P centre, qreal outer, qreal inner) {
    QPainterPath path;
    // Ten vertices, 36 degrees apart, alternate between outer and inner radius. They start at the
    // outer point straight up (90 degrees) and go clockwise.
    for (int i = 0; i < 10; ++i) {
        const P point = onCircle(centre, i % 2 == 0 ? outer : inner, 90 - i * 36);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A four-pointed sparkle with curved sides.
QPainterPath sparkle(qreal cx, qreal cy, qreal r) {
    // The four control points sit near the centre at 0.16 r, which pulls each side inwards; for r
    // 7.5, k is 1.2.
    const qreal k = r * 0.16;
    QPainterPath path;
    path.moveTo(cx, cy - r);
    path.quadTo(cx + k, cy - k, cx + r, cy);
    path.quadTo(cx + k, cy + k, cx, cy + r);
    path.quadTo(cx - k, cy + k, cx - r, cy);
    path.quadTo(cx - k, cy - k, cx, cy - r);
    path.closeSubpath();
    return path;
}

// One closed outline whose tab rises to y 4.5 between x 2.5 and 9 and slopes down to the body's
// top edge at x 11. Both the outline and the filled folder use it.
QPainterPath folderShape() {
    QPainterPath path;
    path.moveTo(2.5, 6);
    path.quadTo(2.5, 4.5, 4, 4.5);
    path.lineTo(9, 4.5);
    path.lineTo(11, 6.5);
    path.lineTo(20, 6.5);
    path.quadTo(21.5, 6.5, 21.5, 8);
    path.lineTo(21.5, 18);
    path.quadTo(21.5, 19.5, 20, 19.5);
    path.lineTo(4, 19.5);
    path.quadTo(2.5, 19.5, 2.5, 18);
    path.closeSubpath();
    return path;
}

// Two subpaths: a closed page whose top-right corner is cut diagonally from (14, 3) to (19, 8),
// then an open fold line along that corner. It is only ever stroked.
QPainterPath pageShape() {
    QPainterPath path;
    path.moveTo(14, 3);
    path.lineTo(7, 3);
    path.quadTo(5, 3, 5, 5);
    path.lineTo(5, 19);
    path.quadTo(5, 21, 7, 21);
    path.lineTo(17, 21);
    path.quadTo(19, 21, 19, 19);
    path.lineTo(19, 8);
    path.closeSubpath();
    path.moveTo(14, 3);
    path.lineTo(14, 6.5);
    path.quadTo(14, 8, 15.5, 8);
    path.lineTo(19, 8);
    return path;
}

// Four cubic curves meeting at the corners (2, 12) and (22, 12), with the lids peaking at y 5 and
// 19.
QPainterPath eyeShape() {
    QPainterPath path;
    path.moveTo(2, 12);
    path.cubicTo(5, 6.5, 8.5, 5, 12, 5);
    path.cubicTo(15.5, 5, 19, 6.5, 22, 12);
    path.cubicTo(19, 17.5, 15.5, 19, 12, 19);
    path.cubicTo(8.5, 19, 5, 17.5, 2, 12);
    path.closeSubpath();
    return path;
}

// From `centre`, one hand runs 4 up and the other 3 right and 2 down, all times `scale`; 0.5 gives
// the hands in the smaller badge.
QPainterPath clockHands(P centre, qreal scale) {
    return polyline({{centre.x(), centre.y() - 4 * scale},
                     centre,
                     {centre.x() + 3 * scale, centre.y() + 2 * scale}});
}

// Collects one symbol.
class Shape {
public:
    Shape() { solid_.setFillRule(Qt::WindingFill); }

    // Added as further subpaths, so separate pieces are never joined to each other.
    Shape& lines(const QPainterPath& path) {
        lines_.addPath(path);
        return *this;
    }
    // Each call starts with moveTo, so every segment stands alone.
    Shape& line(qreal x1, qreal y1, qreal x2, qreal y2) {
        lines_.moveTo(x1, y1);
        lines_.lineTo(x2, y2);
        return *this;
    }
    Shape& solid(const QPainterPath& path) {
        // A union, so overlapping solid pieces merge into one outline and a translucent colour
        // covers them once.
        solid_ = solid_.united(path);
        return *this;
    }
    Shape& cut(const QPainterPath& path) {
        // This removes area only from what has been added so far; a later solid() call can fill
        // back inside the hole, as eye.slash.fill does with its pupil.
        solid_ = solid_.subtracted(path);
        return *this;
    }
    SymbolShape done() const { return {lines_, solid_}; }

private:
    QPainterPath lines_;
    QPainterPath solid_;
};

void addControls(std::map<QString, SymbolShape>& s) {
    // The chevrons are lines only, each a single two-segment polyline.
    s["chevron.up"] = Shape().lines(polyline({{6, 15}, {12, 9}, {18, 15}})).done();
    s["chevron.down"] = Shape().lines(polyline({{6, 9}, {12, 15}, {18, 9}})).done();
    s["chevron.left"] = Shape().lines(polyline({{15, 5.5}, {8.5, 12}, {15, 18.5}})).done();
    s["chevron.right"] = Shape().lines(polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}})).done();
    s["chevron.up.chevron.down"] = Shape()
                                       .lines(polyline({{7.5, 9.5}, {12, 5}, {16.5, 9.5}}))
                                       .lines(polyline({{7.5, 14.5}, {12, 19}, {16.5, 14.5}}))
                                       .done();
    s["chevron.left.forwardslash.chevron.right"] =
        Shape()
            .lines(polyline({{7, 6.5}, {2, 12}, {7, 17.5}}))
            .lines(polyline({{17, 6.5}, {22, 12}, {17, 17.5}}))
            .line(14, 4.5, 10, 19.5)
            .done();
    s["xmark"] = Shape().line(6, 6, 18, 18).line(18, 6, 6, 18).done();
    s["plus"] = Shape().line(12, 4.5, 12, 19.5).line(4.5, 12, 19.5, 12).done();
    // The cross is cut out of the disc as two 2.3-wide round-ended bars, so the background shows
    // through.
    s["xmark.circle.fill"] = Shape()
                                 .solid(circle(12, 12, 10))
                                 .cut(outline(polyline({{8.3, 8.3}, {15.7, 15.7}}), 2.3))
                                 .cut(outline(polyline({{15.7, 8.3}, {8.3, 15.7}}), 2.3))
                                 .done();
    s["arrow.up"] =
        Shape().line(12, 20, 12, 4).lines(polyline({{6, 10}, {12, 4}, {18, 10}})).done();
    s["arrow.down"] =
        Shape().line(12, 4, 12, 20).lines(polyline({{6, 14}, {12, 20}, {18, 14}})).done();
    // Runs clockwise from 30 degrees through 300 degrees, leaving a 60-degree gap at the upper
    // right. It ends at the top with the head pointing right.
    s["arrow.clockwise"] = Shape().lines(circularArrow({12, 13}, 8, 30, -300, 4.2)).done();
    // Runs counter-clockwise from 215 degrees over 305 degrees, ending at 160 degrees, with clock
    // hands drawn from the same centre.
    s["clock.arrow.circlepath"] = Shape()
                                      .lines(circularArrow({12.5, 12}, 9, 215, 305, 4))
                                      .lines(clockHands({12.5, 12}, 1))
                                      .done();
    s["magnifyingglass"] =
        Shape().lines(circle(10.5, 10.5, 6.8)).line(15.5, 15.5, 20.5, 20.5).done();
    // Each dot's edge lies at x 6.2 and the lines start at 9.5, so the round caps stay clear of
    // the solid dots.
    s["list.bullet"] = Shape()
                           .solid(circle(4.5, 6, 1.7))
                           .solid(circle(4.5, 12, 1.7))
                           .solid(circle(4.5, 18, 1.7))
                           .line(9.5, 6, 20.5, 6)
                           .line(9.5, 12, 20.5, 12)
                           .line(9.5, 18, 20.5, 18)
                           .done();
    s["star"] = Shape().lines(star({12, 12.8}, 9.8, 4.4)).done();
    // Uniting the star with its 1.6-wide outline rounds its points and grows it by 0.8. That
    // brings it to about the extent of the stroked star, whose regular line is 1.7 wide.
    s["star.fill"] = Shape()
                         .solid(star({12, 12.8}, 9.8, 4.4))
                         .solid(outline(star({12, 12.8}, 9.8, 4.4), 1.6))
                         .done();
    s["eye.slash"] =
        Shape().lines(eyeShape()).lines(circle(12, 12, 3.2)).line(4, 3.5, 20, 20.5).done();
    // The order is significant. The eye is filled, a disc of radius 4.4 is cut out, and a pupil of
    // radius 2.5 is put back, leaving a ring-shaped gap. A 4.6-wide band is then cut along the
    // slash and the slash is stroked inside it, so the line never touches the solid.
    s["eye.slash.fill"] = Shape()
                              .solid(eyeShape())
                              .cut(circle(12, 12, 4.4))
                              .solid(circle(12, 12, 2.5))
                              .cut(outline(polyline({{4, 3.5}, {20, 20.5}}), 4.6))
                              .line(4, 3.5, 20, 20.5)
                              .done();
    s["sparkles"] = Shape()
                        .solid(sparkle(9.5, 14, 7.5))
                        .solid(sparkle(18, 6, 4))
                        .solid(sparkle(19, 17.5, 2.6))
                        .done();
    // The same six points serve twice: once as the filled polygon, and once stroked 1.2 wide,
    // which rounds its corners by 0.6 in the union.
    s["bolt.fill"] =
        Shape()
            .solid(polyline(
                {{14.5, 2}, {4.5, 13.5}, {11.5, 13.5}, {9.5, 22}, {19.5, 10.2}, {12.5, 10.2}},
                true))
            .solid(outline(
                polyline(
                    {{14.5, 2}, {4.5, 13.5}, {11.5, 13.5}, {9.5, 22}, {19.5, 10.2}, {12.5, 10.2}},
                    true),
                1.2))
            .done();
    // The triangle united with its 3-wide outline gets rounded corners. The exclamation bar (y 9.5
    // to 13.8, 2.3 wide) and the dot (radius 1.35 at y 17) are then cut out of it.
    const QPainterPath triangle = polyline({{12, 4.5}, {20.5, 19.5}, {3.5, 19.5}}, true);
    s["exclamationmark.triangle.fill"] = Shape()
                                             .solid(triangle)
                                             .solid(outline(triangle, 3))
                                             .cut(outline(polyline({{12, 9.5}, {12, 13.8}}), 2.3))
                                             .cut(circle(12, 17, 1.35))
                                             .done();
}

void addLayouts(std::map<QString, SymbolShape>& s) {
    s["square.split.2x2"] = Shape()
                                .lines(roundedRect(3, 3, 18, 18, 3.5))
                                .line(12, 3, 12, 21)
                                .line(3, 12, 21, 12)
                                .done();
    // Four 7-unit squares with a 4-unit gutter between them, from 3 to 21 on each axis.
    s["square.grid.2x2"] = Shape()
                               .lines(roundedRect(3, 3, 7, 7, 2))
                               .lines(roundedRect(14, 3, 7, 7, 2))
                               .lines(roundedRect(3, 14, 7, 7, 2))
                               .lines(roundedRect(14, 14, 7, 7, 2))
                               .done();
    s["circle.grid.2x2"] = Shape()
                               .lines(circle(6.5, 6.5, 3.6))
                               .lines(circle(17.5, 6.5, 3.6))
                               .lines(circle(6.5, 17.5, 3.6))
                               .lines(circle(17.5, 17.5, 3.6))
                               .done();
    s["waveform.path.ecg"] = Shape()
                                 .lines(polyline({{2, 12.5},
                                                  {6, 12.5},
                                                  {8, 9},
                                                  {10.5, 18.5},
                                                  {13.5, 4.5},
                                                  {16, 15},
                                                  {17.5, 12.5},
                                                  {22, 12.5}}))
                                 .done();
    // Four corner brackets frame two text lines of different lengths.
    s["text.viewfinder"] = Shape()
                               .lines(polyline({{3, 8}, {3, 3}, {8, 3}}))
                               .lines(polyline({{16, 3}, {21, 3}, {21, 8}}))
                               .lines(polyline({{21, 16}, {21, 21}, {16, 21}}))
                               .lines(polyline({{8, 21}, {3, 21}, {3, 16}}))
                               .line(7.5, 9.5, 16.5, 9.5)
                               .line(7.5, 14.5, 13.5, 14.5)
                               .done();
}

void addDocuments(std::map<QString, SymbolShape>& s) {
    // The line at y 9 marks off the folder's back, under the tab.
    s["folder"] = Shape().lines(folderShape()).line(2.5, 9, 21.5, 9).done();
    s["folder.fill"] = Shape().solid(folderShape()).done();
    {
        // The outline stops short of the badge in its corner.
        QPainterPath open;
        // Counter-clockwise from the right side around to the bottom. The badge disc spans x 12.7
        // to 22.3 and y 12.2 to 21.8, so the ends at (21.5, 11) and (11.5, 19.5) stay about 1.2
        // clear of it.
        open.moveTo(21.5, 11);
        open.lineTo(21.5, 8);
        open.quadTo(21.5, 6.5, 20, 6.5);
        open.lineTo(11, 6.5);
        open.lineTo(9, 4.5);
        open.lineTo(4, 4.5);
        open.quadTo(2.5, 4.5, 2.5, 6);
        open.lineTo(2.5, 18);
        open.quadTo(2.5, 19.5, 4, 19.5);
        open.lineTo(11.5, 19.5);
        // The minus is cut out of the badge as a 1.9-wide bar, so it shows the background.
        s["folder.badge.minus"] = Shape()
                                      .lines(open)
                                      .line(2.5, 9, 21.5, 9)
                                      .solid(circle(17.5, 17, 4.8))
                                      .cut(outline(polyline({{15, 17}, {20, 17}}), 1.9))
                                      .done();
    }
    s["doc"] = Shape().lines(pageShape()).done();
    s["doc.text"] =
        Shape().lines(pageShape()).line(8.5, 12.5, 15.5, 12.5).line(8.5, 16.5, 13.5, 16.5).done();
    // The sun is a solid dot; the mountain ridge is stroked and meets the frame's sides at x 2.5
    // and 21.5.
    s["photo"] =
        Shape()
            .lines(roundedRect(2.5, 4, 19, 16, 3))
            .solid(circle(8.2, 9.2, 1.9))
            .lines(polyline({{2.5, 17.5}, {8.5, 12}, {12.5, 15.5}, {15.5, 12.5}, {21.5, 18}}))
            .done();
    s["film"] = Shape()
                    .lines(roundedRect(3, 3, 18, 18, 2.5))
                    .line(7.5, 3, 7.5, 21)
                    .line(16.5, 3, 16.5, 21)
                    .line(3, 8, 7.5, 8)
                    .line(3, 12, 7.5, 12)
                    .line(3, 16, 7.5, 16)
                    .line(16.5, 8, 21, 8)
                    .line(16.5, 12, 21, 12)
                    .line(16.5, 16, 21, 16)
                    .done();
    {
        QPainterPath braces;
        for (const qreal side : {1.0, -1.0}) {
            // The left brace is drawn first, then mirrored: for the right one, x(4) gives 20, so
            // its point faces right.
            const auto x = [side](qreal value) { return side > 0 ? value : 24 - value; };
            braces.moveTo(x(9), 3);
            braces.quadTo(x(6.5), 3, x(6.5), 5.5);
            braces.lineTo(x(6.5), 9.5);
            braces.quadTo(x(6.5), 12, x(4), 12);
            braces.quadTo(x(6.5), 12, x(6.5), 14.5);
            braces.lineTo(x(6.5), 18.5);
            braces.quadTo(x(6.5), 21, x(9), 21);
        }
        s["curlybraces"] = Shape().lines(braces).done();
    }
    {
        // The box below the lid is open at the top; the lid is a separate rounded rectangle above
        // it.
        QPainterPath body;
        body.moveTo(4, 9.5);
        body.lineTo(4, 18.5);
        body.quadTo(4, 20.5, 6, 20.5);
        body.lineTo(18, 20.5);
        body.quadTo(20, 20.5, 20, 18.5);
        body.lineTo(20, 9.5);
        s["archivebox"] = Shape()
                              .lines(roundedRect(2.5, 4, 19, 5.5, 1.5))
                              .lines(body)
                              .line(9.5, 13.5, 14.5, 13.5)
                              .done();
    }
    // The top face is a closed diamond and the sides are open. The band from (7.5, 4.75) to (16.5,
    // 9.25) joins the midpoints of two opposite top edges.
    s["shippingbox"] = Shape()
                           .lines(polyline({{12, 2.5}, {21, 7}, {12, 11.5}, {3, 7}}, true))
                           .lines(polyline({{3, 7}, {3, 17}, {12, 21.5}, {21, 17}, {21, 7}}))
                           .line(12, 11.5, 12, 21.5)
                           .line(7.5, 4.75, 16.5, 9.25)
                           .done();
    {
        // The can tapers from x 6..18 at the rim to 6.9..17.1 near the bottom, with rounded bottom
        // corners.
        QPainterPath trash;
        trash.moveTo(6, 6.5);
        trash.lineTo(6.9, 18.6);
        trash.quadTo(7, 20.5, 8.9, 20.5);
        trash.lineTo(15.1, 20.5);
        trash.quadTo(17, 20.5, 17.1, 18.6);
        trash.lineTo(18, 6.5);
        s["trash"] = Shape()
                         .line(3.5, 6.5, 20.5, 6.5)
                         .lines(polyline({{9, 6.5}, {9.6, 3.5}, {14.4, 3.5}, {15, 6.5}}))
                         .lines(trash)
                         .line(10, 10, 10.3, 16.5)
                         .line(14, 10, 13.7, 16.5)
                         .done();
    }
}

void addPlaces(std::map<QString, SymbolShape>& s) {
    {
        // The roof is stroked 2.6 wide and united with the body. The door cut runs from y 14.5 to
        // 22.5, past the body's bottom at 21, so it opens through the base edge.
        const QPainterPath roof = polyline({{2.5, 11.5}, {12, 3.2}, {21.5, 11.5}});
        QPainterPath body;
        body.moveTo(5, 10.5);
        body.lineTo(12, 4.4);
        body.lineTo(19, 10.5);
        body.lineTo(19, 19.5);
        body.quadTo(19, 21, 17.5, 21);
        body.lineTo(6.5, 21);
        body.quadTo(5, 21, 5, 19.5);
        body.closeSubpath();
        s["house.fill"] = Shape()
                              .solid(body)
                              .solid(outline(roof, 2.6))
                              .cut(roundedRect(10, 14.5, 4, 8, 1))
                              .done();
    }
    {
        // The outline stops short of the badge in its corner.
        QPainterPath app;
        // Runs from (19, 10.2) around to (13.8, 5). The badge disc at (19, 5), radius 3.6, reaches
        // down to y 8.6 and left to x 15.4, leaving a 1.6 gap at both ends.
        app.moveTo(19, 10.2);
        app.lineTo(19, 16.5);
        app.quadTo(19, 21, 14.5, 21);
        app.lineTo(7.5, 21);
        app.quadTo(3, 21, 3, 16.5);
        app.lineTo(3, 9.5);
        app.quadTo(3, 5, 7.5, 5);
        app.lineTo(13.8, 5);
        s["app.badge"] = Shape().lines(app).solid(circle(19, 5, 3.6)).done();
    }
    {
        QPainterPath app;
        // The badge disc at (18, 18), radius 5, reaches x and y 13, so the ends at 11.8 leave a
        // 1.2 gap. The check mark is cut from the disc as a 1.8-wide stroke.
        app.moveTo(19, 11.8);
        app.lineTo(19, 7.5);
        app.quadTo(19, 3, 14.5, 3);
        app.lineTo(7.5, 3);
        app.quadTo(3, 3, 3, 7.5);
        app.lineTo(3, 14.5);
        app.quadTo(3, 19, 7.5, 19);
        app.lineTo(11.8, 19);
        s["app.badge.checkmark"] =
            Shape()
                .lines(app)
                .solid(circle(18, 18, 5))
                .cut(outline(polyline({{15.5, 18.1}, {17.3, 19.9}, {20.4, 16.3}}), 1.8))
                .done();
    }
}

void addDevices(std::map<QString, SymbolShape>& s) {
    s["externaldrive"] = Shape()
                             .lines(roundedRect(2.5, 5.5, 19, 13, 3.5))
                             .line(2.5, 12.5, 21.5, 12.5)
                             .solid(circle(17.5, 15.6, 1.2))
                             .done();
    // The strip spans x 1 to 23, wider than the body, so it divides the body fully. The light is
    // cut out rather than drawn.
    s["externaldrive.fill"] = Shape()
                                  .solid(roundedRect(2.5, 5.5, 19, 13, 3.5))
                                  .cut(roundedRect(1, 11.9, 22, 1.3, 0))
                                  .cut(circle(17.5, 15.6, 1.35))
                                  .done();
    // A shorter drive sits on top, with a smaller circular arrow and half-scale hands in the lower
    // right.
    s["externaldrive.badge.timemachine"] =
        Shape()
            .lines(roundedRect(2.5, 3.5, 19, 9, 3))
            .solid(circle(17.5, 8, 1.1))
            .lines(circularArrow({16.5, 17.5}, 4.3, 215, 305, 2.6))
            .lines(clockHands({16.5, 17.5}, 0.5))
            .done();
    s["internaldrive"] = Shape()
                             .lines(roundedRect(2.5, 7, 19, 10, 2.5))
                             .line(6, 12, 11, 12)
                             .solid(circle(17, 12, 1.2))
                             .done();
    s["opticaldiscdrive"] = Shape()
                                .lines(roundedRect(2.5, 6, 19, 12, 2.5))
                                .line(6, 10.5, 18, 10.5)
                                .solid(circle(17.5, 14.5, 1.1))
                                .done();
    s["iphone"] = Shape().lines(roundedRect(6.5, 2.5, 11, 19, 3)).line(10.5, 5.3, 13.5, 5.3).done();
    s["desktopcomputer"] = Shape()
                               .lines(roundedRect(2.5, 3.5, 19, 13.5, 2))
                               .line(12, 17, 12, 20.5)
                               .line(8, 20.5, 16, 20.5)
                               .done();
    s["video"] = Shape()
                     .lines(roundedRect(2.5, 6.5, 13, 11, 2.5))
                     .lines(polyline({{15.5, 10.5}, {21.5, 7}, {21.5, 17}, {15.5, 13.5}}, true))
                     .done();
    {
        // Three pins per side at 8.5, 12 and 15.5, each 3 long, ending on the body's edges at 6
        // and 18.
        QPainterPath pins;
        for (const qreal at : {8.5, 12.0, 15.5}) {
            pins.moveTo(at, 3);
            pins.lineTo(at, 6);
            pins.moveTo(at, 18);
            pins.lineTo(at, 21);
            pins.moveTo(3, at);
            pins.lineTo(6, at);
            pins.moveTo(18, at);
            pins.lineTo(21, at);
        }
        s["cpu"] = Shape()
                       .lines(roundedRect(6, 6, 12, 12, 2.2))
                       .lines(pins)
                       .solid(roundedRect(9.6, 9.6, 4.8, 4.8, 1))
                       .done();
    }
    {
        QPainterPath pins;
        // Four pins hang below the board's bottom edge at y 16.5.
        for (const qreal at : {6.0, 10.0, 14.0, 18.0}) {
            pins.moveTo(at, 16.5);
            pins.lineTo(at, 20);
        }
        s["memorychip"] = Shape()
                              .lines(roundedRect(2.5, 6, 19, 10.5, 1.8))
                              .lines(pins)
                              .solid(roundedRect(6, 9, 3.2, 4.5, 0.6))
                              .solid(roundedRect(10.4, 9, 3.2, 4.5, 0.6))
                              .solid(roundedRect(14.8, 9, 3.2, 4.5, 0.6))
                              .done();
    }
    // The terminal starts at 20.6, clear of the body's end at 19. The charge bar sits inside the
    // outline without touching it.
    s["battery.100"] = Shape()
                           .lines(roundedRect(2, 7, 17, 10, 3))
                           .solid(roundedRect(20.6, 10, 1.9, 4, 0.9))
                           .solid(roundedRect(4.6, 9.6, 11.8, 4.8, 1.3))
                           .done();
    // The meridian is an ellipse as tall as the globe (radius 9.2) and 4 wide; the equator stops
    // on the outline at x 2.8 and 21.2.
    s["network"] = Shape()
                       .lines(circle(12, 12, 9.2))
                       .lines([] {
                           QPainterPath meridian;
                           meridian.addEllipse(P(12, 12), 4, 9.2);
                           return meridian;
                       }())
                       .line(2.8, 12, 21.2, 12)
                       .done();
    {
        // The head runs from upper left to lower right, the handle down to the left.
        QTransform head;
        // The head is a 13 × 5.6 rectangle centred on the origin. The transform rotates it first
        // and then moves it to (14.5, 7.5).
        head.translate(14.5, 7.5);
        head.rotate(45);
        const QPainterPath headShape = head.map(roundedRect(-6.5, -2.8, 13, 5.6, 1.4));
        // The handle is stroked 2.8 wide and united with the head, so the whole hammer is one
        // solid.
        const QPainterPath handle = polyline({{11.5, 10.5}, {4, 18}});
        s["hammer"] = Shape().solid(headShape).solid(outline(handle, 2.8)).done();
    }
}

// The map keeps the names sorted, which gives names() its order. Assigning a name again would
// replace the earlier shape.
std::map<QString, SymbolShape> buildShapes() {
    std::map<QString, SymbolShape> shapes;
    addControls(shapes);
    addLayouts(shapes);
    addDocuments(shapes);
    addPlaces(shapes);
    addDevices(shapes);
    return shapes;
}

} // namespace

const std::map<QString, SymbolShape>& symbolShapes() {
    // A function-local static is initialised once, even with concurrent first calls, and every
    // call returns the same map.
    static const std::map<QString, SymbolShape> shapes = buildShapes();
    return shapes;
}
