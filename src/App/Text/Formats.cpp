// SPDX-License-Identifier: MIT
#include "App/Text/Formats.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/Tree/FileKind.hpp"
#include "Engine/Tree/Format.hpp"

#include <algorithm>
#include <cmath>

QString Formats::bytes(qint64 count) {
    // Digits and units come from the engine's Format::bytes; only the conversion to a QString
    // happens here.
    return QString::fromStdString(Format::bytes(count));
}

QString Formats::rate(double bytesPerSecond) {
    return QString::fromStdString(Format::rate(bytesPerSecond));
}

QString Formats::percent(double value) {
    // Digits come from Format::fixed with no decimals; only the percent sign is added here.
    return QString::fromStdString(Format::fixed(value, 0)) + QLatin1Char('%');
}

QString Formats::truncatedPercent(double value) {
    // Clamped so the conversion stays defined for any double.
    const double whole = std::isnan(value) ? 0.0 : std::trunc(std::clamp(value, -1e15, 1e15));
    // Worked: -3.7 truncates to -3, and infinity is clamped to 1e15 before truncating, so the cast
    // to qint64 always gets a value in its range.
    return QString::number(static_cast<qint64>(whole)) + QLatin1Char('%');
}

QString Formats::fileName(const QString& path) {
    // The path is converted to std::string, split by PathResolve::lastComponent, and converted
    // back.
    return toQString(PathResolve::lastComponent(toStd(path)));
}

QString Formats::percentOfParent(double value) {
    return QString::fromStdString(Format::fixed(value, 1)) + QStringLiteral("% of parent");
}

QString Formats::seconds(double value) {
    return QString::fromStdString(Format::fixed(value, 2)) + QLatin1Char('s');
}

QString Formats::kindName(const QString& rawKind) {
    // Raw text the kind table does not know gives no kind, and the other kind's name is shown
    // instead of an empty string.
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    return QString::fromUtf8(FileKinds::displayName(kind.value_or(FileKind::other)));
}

QColor Formats::kindColor(const QString& rawKind) {
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    // Unknown raw text falls back to the other kind's colour, as kindName does.
    return toQColor(FileKinds::color(kind.value_or(FileKind::other)));
}
