// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/System/Utf8.hpp"
#include "Engine/Tree/Theme.hpp"

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

// Engine text is bytes that need not be UTF-8: file names on Linux may hold any byte.
// toQString keeps each byte of an ill-formed sequence as the lone surrogate U+DC00 +
// the byte (U+DC80 to U+DCFF), which Qt draws as the replacement character, and toStd
// turns it back into the byte. So toStd(toQString(bytes)) == bytes for every text: a
// path shown in QML and handed back names the very file it came from, never a sibling
// whose name differs only there. Valid UTF-8 converts as QString::fromUtf8 does.
inline QString toQString(std::string_view text) {
    if (Utf8::isValid(text))
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t scalar = 0;
        const std::size_t n = Utf8::decodeOne(text, i, scalar);
        if (n == 0) {
            out.append(QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[i]))));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(scalar)) {
            out.append(QChar(QChar::highSurrogate(scalar)));
            out.append(QChar(QChar::lowSurrogate(scalar)));
        } else {
            out.append(QChar(static_cast<char16_t>(scalar)));
        }
        i += n;
    }
    return out;
}

// The bytes a QString stands for: UTF-8, with U+DC80 to U+DCFF standing alone read back
// as the byte they hold; any other lone surrogate becomes U+FFFD.
inline std::string toStd(const QString& text) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    bool plain = true;
    for (qsizetype k = 0; k < size && plain; ++k)
        plain = !QChar::isSurrogate(units[k]);
    if (plain) return text.toStdString();
    std::string out;
    out.reserve(static_cast<std::size_t>(size) * 3);
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t unit = units[k];
        if (QChar::isHighSurrogate(unit) && k + 1 < size && QChar::isLowSurrogate(units[k + 1])) {
            Utf8::appendScalar(out, QChar::surrogateToUcs4(unit, units[k + 1]));
            ++k;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out.push_back(static_cast<char>(unit - 0xDC00));
        } else if (QChar::isSurrogate(unit)) {
            Utf8::appendScalar(out, 0xFFFD);
        } else {
            Utf8::appendScalar(out, unit);
        }
    }
    return out;
}

inline QColor toQColor(const Rgba& c) {
    return QColor::fromRgbF(c.red / 255.f, c.green / 255.f, c.blue / 255.f,
                            static_cast<float>(c.alpha));
}
