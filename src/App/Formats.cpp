// SPDX-License-Identifier: MIT
#include "Formats.hpp"

#include "App/QtConvert.hpp"
#include "Engine/FileKind.hpp"
#include "Engine/Format.hpp"

QString Formats::bytes(qint64 count) {
    return QString::fromStdString(Format::bytes(count));
}

QString Formats::rate(double bytesPerSecond) {
    return QString::fromStdString(Format::rate(bytesPerSecond));
}

QString Formats::kindName(const QString& rawKind) {
    // Raw text that names no kind falls back to FileKind::other. An unrecognised kind therefore
    // gets other's name and, in kindColor, its colour.
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    return QString::fromUtf8(FileKinds::displayName(kind.value_or(FileKind::other)));
}

QColor Formats::kindColor(const QString& rawKind) {
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    return toQColor(FileKinds::color(kind.value_or(FileKind::other)));
}
