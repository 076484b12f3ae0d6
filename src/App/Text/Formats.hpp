// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The shared formatters and file-kind texts for QML, so views never format numbers.
class Formats : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString bytes(qint64 count);
    Q_INVOKABLE static QString rate(double bytesPerSecond);
    // A percentage rounded to a whole number: "82%".
    Q_INVOKABLE static QString percent(double value);
    // A percentage cut towards zero: 89.9 gives "89%" (NaN gives "0%").
    Q_INVOKABLE static QString truncatedPercent(double value);
    // One decimal: "12.5% of parent".
    Q_INVOKABLE static QString percentOfParent(double value);
    // Seconds with two decimals: "1.25s".
    Q_INVOKABLE static QString seconds(double value);
    // Display name and colour of a kind given by its raw text ("code" -> "Developer").
    Q_INVOKABLE static QString kindName(const QString& rawKind);
    // A path's last component, "/" for the root itself.
    Q_INVOKABLE static QString fileName(const QString& path);
    Q_INVOKABLE static QColor kindColor(const QString& rawKind);
};
