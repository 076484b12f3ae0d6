// SPDX-License-Identifier: MIT
#include "App/Lists/ListTexts.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/FileKindRules.hpp"
#include "Engine/Tree/Format.hpp"
#include "Engine/Tree/Theme.hpp"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString bytesText(std::int64_t count) {
    return QString::fromStdString(Format::bytes(count));
}

// a − b, held at the nearest end of the range where it would overflow.
std::int64_t saturatingDifference(std::int64_t a, std::int64_t b) {
    std::int64_t d = 0;
    // The builtin returns true on overflow; otherwise `d` already holds the exact difference.
    if (!__builtin_sub_overflow(a, b, &d)) return d;
    // Overflow from subtracting a negative `b` can only go past the top of the range, otherwise
    // past the bottom. For example, max − (−1) gives max.
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

// |d|, with the one value that has no positive counterpart held at the maximum.
std::int64_t magnitude(std::int64_t d) {
    // Negating the minimum would overflow, since it has no positive counterpart.
    if (d == std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::max();
    return d < 0 ? -d : d;
}

} // namespace

QString ListTexts::growth(qint64 before, qint64 after) {
    // A shrink makes the difference negative, and it is clamped to 0. For example, before 8 MB and
    // after 3 MB gives "+0 B".
    return QLatin1Char('+') +
           bytesText(std::max<std::int64_t>(0, saturatingDifference(after, before)));
}

QString ListTexts::difference(qint64 left, qint64 right) {
    const std::int64_t d = saturatingDifference(right, left);
    // For example, left 5 MB and right 2 MB gives d = −3 MB: a U+2212 sign, then the magnitude,
    // "−3.0 MB". Zero takes "+".
    const QString sign = d >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    return sign + bytesText(magnitude(d));
}

QColor ListTexts::differenceColor(qint64 left, qint64 right) {
    // Only a strictly smaller right side counts as success; equal sizes show the warning colour.
    return toQColor(saturatingDifference(right, left) < 0 ? Theme::success : Theme::warning);
}

QString ListTexts::copiesHeader(qint64 count, qint64 bytes) {
    return QString::number(count) + QStringLiteral("\u00D7 ") + bytesText(bytes);
}

QString ListTexts::digestLabel(const QString& digest) {
    // A digest shorter than 10 characters is kept whole but still gets the ellipsis.
    return digest.left(10) + QStringLiteral("\u2026");
}

QString ListTexts::shareKind(const QString& kind) {
    // Any text other than "clone", empty included, shows "Hard link".
    return kind == QLatin1String("clone") ? QStringLiteral("Clone") : QStringLiteral("Hard link");
}

QString ListTexts::shareSaving(qint64 logical, qint64 unique) {
    return QStringLiteral("saves ") +
           bytesText(std::max<std::int64_t>(0, saturatingDifference(logical, unique)));
}

QString ListTexts::shareFigures(qint64 logical, qint64 unique) {
    return QStringLiteral("Logical ") + bytesText(logical) + QStringLiteral(" \u00B7 unique ") +
           bytesText(unique);
}

QString ListTexts::historyDate(double at) {
    // Whole seconds towards the past, so 14:07:59.9 stays 14:07; the range keeps the
    // milliseconds within 64 bits and within the years QDateTime writes with four digits.
    constexpr double kLimit = 253402300799.0; // 9999-12-31 23:59:59 UTC
    // NaN, infinities and instants beyond year 9999 in either direction give an empty string
    // before any conversion.
    if (!std::isfinite(at) || at < -kLimit || at > kLimit) return {};
    // floor rounds towards the past, also below zero: 1.9 becomes 1 s and −0.5 becomes −1 s. The
    // limit times 1000, about 2.5e14, fits easily in 64 bits.
    const auto ms = static_cast<qint64>(std::floor(at)) * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    if (!local.isValid()) return {};
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

double ListTexts::historyPeak(const QVariantList& points) {
    // Starting at 1 keeps the peak a valid divisor. A point with no "bytes" key reads as 0, and so
    // does an empty list, which leaves the peak at 1.
    qint64 peak = 1;
    for (const QVariant& point : points)
        peak = std::max(peak, point.toMap().value(QStringLiteral("bytes")).toLongLong());
    return static_cast<double>(peak);
}

double ListTexts::historyBarWidth(qint64 bytes, double peak, double trackWidth) {
    // A peak under 1 is treated as 1. For example, 50 bytes against a peak of 200 in a 300-wide
    // track gives 75. A non-finite width falls back to the minimum of 4.
    const double width = trackWidth * static_cast<double>(bytes) / std::max(peak, 1.0);
    return std::isfinite(width) ? std::max(width, 4.0) : 4.0;
}

QColor ListTexts::safeScoreColor(bool caution) {
    return toQColor(caution ? Theme::warning : Theme::success);
}

QColor ListTexts::safeLabelColor(bool caution) {
    return toQColor(caution ? Theme::warning : Theme::muted);
}

QString ListTexts::safeLabelLine(const QString& label, const QString& reason) {
    return label + QStringLiteral(" \u00B7 ") + reason;
}

NodeRef ListTexts::fileNode(const QString& name, const QVariant& path, qint64 size,
                            const QString& kind) {
    std::optional<FileKind> fileKind;
    // An empty `kind` leaves the optional unset, so the other overload classifies the file by its
    // name. Non-empty text that names no kind becomes other.
    if (!kind.isEmpty()) fileKind = FileKinds::fromRawText(toStd(kind)).value_or(FileKind::other);
    return NodeRef(fileNode(toStd(name), pathBytesOf(path), size, fileKind));
}

NodePtr ListTexts::fileNode(std::string name, std::string path, std::int64_t size,
                            std::optional<FileKind> kind) {
    // The name decides the kind only when the caller gave none.
    const FileKind fileKind = kind ? *kind : FileKindRules::classify(name, false);
    return std::make_shared<const DiskNode>(
        DiskNode{std::move(name), std::move(path), size, false, fileKind, {}, std::nullopt});
}
