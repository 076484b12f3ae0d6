// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

// Decoding of the raster formats that cannot reach other files, told by their first bytes
// and never by name: PNG, JPEG, GIF, BMP and WebP (where Qt has a WebP reader). Anything
// else (SVG above all, whose images name paths the decoder would open, and every other
// format a plugin may read) is never handed to a decoder. Any thread.
namespace RasterImage {

// The first bytes formatOf() needs.
inline constexpr qsizetype headBytes = 32;

// "png", "jpeg", "gif", "bmp" or "webp" by the file's first bytes; empty for anything else.
QByteArray formatOf(QByteArrayView head);

struct Decoded {
    QImage image;          // null when nothing was decoded
    QSize size;            // as the file says, before any scaling; invalid when unknown
    bool tooLarge = false; // refused: more than the pixel limit given
};

// Decodes the image in the open regular file `fd`, read from its start, when it is one
// of those formats and holds at most `maxPixels` (its header is read first, so a larger
// one costs nothing). With valid `bounds` it is scaled while read to fit inside them,
// keeping its proportions; `autoTransform` applies the image's own orientation.
Decoded decode(int fd, qint64 maxPixels, QSize bounds = {}, bool autoTransform = false);

} // namespace RasterImage
