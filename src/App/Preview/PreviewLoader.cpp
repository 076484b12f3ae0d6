// SPDX-License-Identifier: MIT
#include "App/Preview/PreviewLoader.hpp"

#include "App/Preview/RasterImage.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/Tree/Format.hpp"

#include <QDateTime>
#include <QMimeDatabase>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace PreviewLoader {

namespace {

// Uses only the whole seconds, in local time, so two times within the same minute read the same.
QString dateText(const struct statx_timestamp& time) {
    return QDateTime::fromSecsSinceEpoch(time.tv_sec).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString itemsText(qint64 count) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// Returns -1 when the folder cannot be opened, so load() leaves the size text empty instead of
// showing "0 items". The unique_ptr closes the directory on every return, and "." and ".." are
// skipped, so an empty folder counts 0.
qint64 countEntries(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return -1;
    qint64 count = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") ++count;
    }
    return count;
}

// load() calls this only for what is neither a folder nor a regular file, after a link has already
// been resolved; any other kind reads "Item".
QString specialType(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("Named pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("Socket");
    if (S_ISCHR(mode)) return QStringLiteral("Character device");
    if (S_ISBLK(mode)) return QStringLiteral("Block device");
    return QStringLiteral("Item");
}

// Up to `limit` bytes from the start of an open file.
QByteArray readHead(int fd, qsizetype limit) {
    QByteArray head(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        // Reads at an explicit offset, so after a short read it resumes where it stopped. EINTR is
        // retried, while end of file or any other error stops with what was read: a 10-byte file
        // with a 64 KiB limit gives 10 bytes.
        const ssize_t got = ::pread(fd, head.data() + filled, static_cast<size_t>(limit - filled),
                                    static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += got;
    }
    head.truncate(filled);
    return head;
}

// Text when it holds no NUL and almost no control characters but layout ones.
bool looksLikeText(const QByteArray& head) {
    // An empty head, from an empty or unreadable file, is never text, and one NUL anywhere makes
    // it binary.
    if (head.isEmpty() || head.contains('\0')) return false;
    qsizetype controls = 0;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
            byte != 0x1b)
            ++controls;
    }
    // Allows fewer than one stray control byte per 50. Bytes 0x7F and above are not counted, so
    // UTF-8 passes. A 1000-byte head passes with 19 (950 < 1000) and fails with 20 (1000 is not <
    // 1000).
    return controls * 50 < head.size();
}

// Drops a UTF-8 sequence the limit cut in two, so the text does not end in U+FFFD.
QByteArray withoutCutSequence(QByteArray head) {
    qsizetype lead = head.size() - 1;
    int continuation = 0;
    while (lead >= 0 && continuation < 3 &&
           (static_cast<unsigned char>(head[lead]) & 0xC0) == 0x80) {
        --lead;
        ++continuation;
    }
    if (lead < 0) return head;
    const auto byte = static_cast<unsigned char>(head[lead]);
    // The length the lead byte announces. A head ending E2 82 has one continuation byte but needs
    // three bytes in all, so it is cut before E2. A complete E2 82 AC is kept.
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > continuation + 1) head.truncate(lead);
    return head;
}

void previewFile(const std::string& path, const struct statx& info, QSize bounds,
                 PreviewData& data) {
    // Starts as the info card, so every early return below still shows the name, size and dates.
    data.face = PreviewData::Face::info;
    data.sizeText = QString::fromStdString(Format::bytes(static_cast<std::int64_t>(info.stx_size)));
    // O_NONBLOCK: should the path have become a FIFO since it was looked at, opening it
    // must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    // The device and inode of the open descriptor must match what statx saw. A path replaced by
    // another file, or by a non-regular one, between the two looks gets only the info card.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != info.stx_ino ||
        opened.st_dev != makedev(info.stx_dev_major, info.stx_dev_minor))
        return;
    // One read serves both the MIME sniffing and the text preview.
    const QByteArray head = readHead(fd, textLimit);
    data.typeText = QMimeDatabase().mimeTypeForFileNameAndData(data.name, head).comment();
    if (!data.typeText.isEmpty()) data.typeText[0] = data.typeText[0].toUpper();
    // Image decoding is tried first. decode() returns a null image for a non-raster format and for
    // one over imagePixelLimit pixels; then the text check runs instead.
    if (static_cast<qint64>(info.stx_size) <= imageFileLimit) {
        data.image = RasterImage::decode(fd, imagePixelLimit, bounds, true).image;
        if (!data.image.isNull()) {
            data.face = PreviewData::Face::image;
            return;
        }
    }
    if (looksLikeText(head)) {
        data.face = PreviewData::Face::text;
        // Only a head shorter than the file can end in a cut UTF-8 sequence, so only then is it
        // trimmed.
        data.textTruncated = static_cast<qint64>(info.stx_size) > head.size();
        data.text = QString::fromUtf8(data.textTruncated ? withoutCutSequence(head) : head);
    }
}

} // namespace

PreviewData load(const std::string& path, QSize imageBounds) {
    PreviewData data;
    data.name = toQString(PathResolve::lastComponent(path));
    if (data.name.isEmpty()) data.name = toQString(path);
    struct statx info {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    // The first look does not follow links, so a missing path and a dangling link can be told
    // apart. A failure here keeps the missing face.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &info) != 0) {
        data.typeText = QStringLiteral("Not found");
        return data;
    }
    // On success, info now describes the target, so every branch below treats a link as what it
    // points to.
    if (S_ISLNK(info.stx_mode) && ::statx(AT_FDCWD, path.c_str(), 0, mask, &info) != 0) {
        data.face = PreviewData::Face::info;
        data.typeText = QStringLiteral("Broken symbolic link");
        return data;
    }
    data.modifiedText = dateText(info.stx_mtime);
    // The birth time is shown only where statx filled it in; otherwise createdText stays empty.
    if (info.stx_mask & STATX_BTIME) data.createdText = dateText(info.stx_btime);

    if (S_ISDIR(info.stx_mode)) {
        data.face = PreviewData::Face::folder;
        data.typeText = QStringLiteral("Folder");
        if (const qint64 count = countEntries(path); count >= 0) data.sizeText = itemsText(count);
    } else if (S_ISREG(info.stx_mode)) {
        previewFile(path, info, imageBounds, data);
    } else {
        data.face = PreviewData::Face::info;
        data.typeText = specialType(info.stx_mode);
    }
    return data;
}

} // namespace PreviewLoader
