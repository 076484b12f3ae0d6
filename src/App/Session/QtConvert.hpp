// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Theme.hpp"

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

// Engine text is UTF-8 bytes that need not be valid; Qt strings show bad bytes as U+FFFD.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string toStd(const QString& text) {
    return text.toStdString();
}

inline QColor toQColor(const Rgba& c) {
    return QColor::fromRgbF(c.red / 255.f, c.green / 255.f, c.blue / 255.f,
                            static_cast<float>(c.alpha));
}
