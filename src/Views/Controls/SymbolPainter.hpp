// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The application's one set of symbols, named as the views name them ("folder.fill",
// "trash", "magnifyingglass", ...). Each is drawn from lines and solid shapes on a 24-unit
// grid, scaled to the largest square that fits the rectangle and centred in it; lines
// keep at least about one pixel, so the symbols stay legible from 10 pixels up. The line
// and solid parts of a symbol never overlap, so a translucent colour draws evenly.
//
// Any thread: the shapes are built once, on first use, and only read afterwards.
namespace SymbolPainter {

// Draws `name` in `color`; `weight` is a font weight (QFont::Normal 400, DemiBold 600,
// Bold 700) that thickens the lines. False, drawing nothing, for a name the set lacks.
bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
           int weight = 400);
bool contains(const QString& name);
// Every name, sorted.
QStringList names();

} // namespace SymbolPainter
