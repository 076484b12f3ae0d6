// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <string>

// What the preview window shows of one path.
struct PreviewData {
    enum class Face { missing, image, text, folder, info };
    Face face = Face::missing;
    QString name;         // the last path component
    QString typeText;     // "PNG image", "Folder", "Named pipe", ...
    QString sizeText;     // bytes of a file, "12 items" of a folder
    QString modifiedText; // "2024-05-01 14:03", local time; empty when unknown
    QString createdText;  // empty where the file system does not tell
    QString text;         // the beginning of a text file
    bool textTruncated = false;
    QImage image; // decoded to fit the bounds asked for
};

// Reads a preview, bounded whatever the item: the path is looked at with statx first
// (a link is previewed as its target); only regular files are ever opened (without
// blocking, and checked to be the file looked at), never FIFOs, sockets or devices;
// a text shows its first 64 KiB; a raster image (RasterImage: never an SVG, which shows
// as its text) is decoded while scaled to fit `imageBounds`; a folder shows its name and
// item count, anything else its type, size and dates. Any thread.
namespace PreviewLoader {

inline constexpr qsizetype textLimit = 64 * 1024;
// Larger files are not decoded as images.
inline constexpr qint64 imageFileLimit = 256LL * 1024 * 1024;
// Images of more pixels, as their header says, show their type card: beyond all but the
// largest cameras', and seconds of work even where the decoder can scale while reading
// (JPEG). Qt by default allocates at most 128 MB for an image it decodes whole, about 32
// megapixels.
inline constexpr qint64 imagePixelLimit = 64LL * 1024 * 1024;

PreviewData load(const std::string& path, QSize imageBounds);

} // namespace PreviewLoader
