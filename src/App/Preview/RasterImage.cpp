// SPDX-License-Identifier: MIT
#include "App/Preview/RasterImage.hpp"

#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <unistd.h>

namespace RasterImage {

namespace {

// A head shorter than magic never matches.
bool startsWith(QByteArrayView head, QByteArrayView magic) {
    return head.size() >= magic.size() && head.first(magic.size()) == magic;
}

// Folds the four bytes from the highest address down, giving little-endian order. The caller must
// ensure at + 4 <= size; isBmp checks for 18 bytes before reading at 14.
quint32 littleEndian32(QByteArrayView bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// "BM" alone starts plenty of texts; the size of the header that follows tells.
bool isBmp(QByteArrayView head) {
    // The four-byte field after "BM" at offset 14 must be one of the listed values; anything else
    // is not a bitmap.
    if (!startsWith(head, "BM") || head.size() < 18) return false;
    switch (littleEndian32(head, 14)) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
        return true;
    default:
        return false;
    }
}

// Asks the plugins once per process, through a function-local static. A reader installed later is
// not seen.
bool hasWebpReader() {
    static const bool present = QImageReader::supportedImageFormats().contains("webp");
    return present;
}

// Reads up to headBytes from offset 0, retrying on EINTR. A short file gives a short head, which
// the length checks in formatOf handle.
QByteArray readHead(int fd) {
    QByteArray head(headBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < head.size()) {
        const ssize_t got =
            ::pread(fd, head.data() + filled, static_cast<size_t>(head.size() - filled), filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += got;
    }
    head.truncate(filled);
    return head;
}

} // namespace

QByteArray formatOf(QByteArrayView head) {
    // Checked against the first bytes only, in this order; the file name plays no part.
    if (startsWith(head, "\x89PNG\r\n\x1a\n")) return "png";
    if (startsWith(head, "\xff\xd8\xff")) return "jpeg";
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return "gif";
    if (isBmp(head)) return "bmp";
    // A WebP file is reported only when a WebP reader exists; otherwise it is treated as no image.
    if (startsWith(head, "RIFF") && head.size() >= 12 && head.sliced(8, 4) == "WEBP" &&
        hasWebpReader())
        return "webp";
    return {};
}

Decoded decode(int fd, qint64 maxPixels, QSize bounds, bool autoTransform) {
    Decoded decoded;
    const QByteArray format = formatOf(readHead(fd));
    if (format.isEmpty()) return decoded;
    // QFile shares the caller's descriptor without closing it. seek(0) makes the reader start at
    // the beginning of the file.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(0))
        return decoded;
    QImageReader reader(&file, format);
    // Only the handler of the format found: no other plugin gets to guess.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(autoTransform);
    // size() reads only the header. An invalid size stops here, before any pixel is decoded.
    decoded.size = reader.size();
    if (!decoded.size.isValid()) return decoded;
    // Multiplied in 64 bits: 70000 × 70000 is 4.9e9, beyond int.
    if (qint64(decoded.size.width()) * decoded.size.height() > maxPixels) {
        decoded.tooLarge = true;
        return decoded;
    }
    // Scales only down; an image within bounds is read at its own size. For bounds 1440×1080,
    // 4000×3000 reads as 1440×1080 and 1000×3000 as 360×1080. expandedTo keeps a very thin image
    // at least one pixel each way.
    if (bounds.isValid() &&
        (decoded.size.width() > bounds.width() || decoded.size.height() > bounds.height()))
        reader.setScaledSize(
            decoded.size.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    decoded.image = reader.read();
    // An orientation turned the image across the bounds it was scaled to.
    if (!decoded.image.isNull() && bounds.isValid() &&
        (decoded.image.width() > bounds.width() || decoded.image.height() > bounds.height()))
        decoded.image = decoded.image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

} // namespace RasterImage
