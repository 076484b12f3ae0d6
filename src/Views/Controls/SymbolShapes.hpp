// SPDX-License-Identifier: MIT
#pragma once

#include <QPainterPath>
#include <QString>
#include <map>

// The geometry behind SymbolPainter: per name, the lines to stroke and the shapes to fill,
// in units of a 24 x 24 grid.
struct SymbolShape {
    QPainterPath lines;
    QPainterPath solid;
};

// Built on first use (thread-safe), immutable afterwards.
const std::map<QString, SymbolShape>& symbolShapes();
