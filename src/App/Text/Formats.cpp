// SPDX-License-Identifier: MIT
#include "App/Text/Formats.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/FileKind.hpp"
#include "Engine/Tree/Format.hpp"

QString Formats::bytes(qint64 count) {
    return QString::fromStdString(Format::bytes(count));
}

QString Formats::rate(double bytesPerSecond) {
    return QString::fromStdString(Format::rate(bytesPerSecond));
}

QString Formats::kindName(const QString& rawKind) {
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    return QString::fromUtf8(FileKinds::displayName(kind.value_or(FileKind::other)));
}

QColor Formats::kindColor(const QString& rawKind) {
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    return toQColor(FileKinds::color(kind.value_or(FileKind::other)));
}
