// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"
#include "Engine/Tree/FileKind.hpp"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <string>

// The texts, colours and bar widths of the analysis lists (growth, duplicates, folder
// comparison, clone groups, scan history, safe-to-remove), so the views only bind.
// Numbers are written with "." whatever the locale. Every function is pure and takes
// any value QML can pass: sums and differences saturate instead of overflowing.
//
// It also makes the file nodes the duplicate, broken-link and safe-to-remove lists hand
// to ScanSession.addToQueue: those files are not looked up in the scan tree.
class ListTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "+" and the growth `after` − `before` ("+5.0 MB"); a shrink shows "+0 B".
    Q_INVOKABLE static QString growth(qint64 before, qint64 after);

    // `right` − `left` with its sign, "+" from 0 up and U+2212 below: "−3.0 MB".
    Q_INVOKABLE static QString difference(qint64 left, qint64 right);
    // Success where the right side holds less, warning where it holds as much or more.
    Q_INVOKABLE static QColor differenceColor(qint64 left, qint64 right);

    // The copy count, "× " and one copy's size: "3× 1.2 GB".
    Q_INVOKABLE static QString copiesHeader(qint64 count, qint64 bytes);
    // The digest's first 10 characters and "…".
    Q_INVOKABLE static QString digestLabel(const QString& digest);

    // "Clone" for the kind "clone", else "Hard link".
    Q_INVOKABLE static QString shareKind(const QString& kind);
    // "saves " and `logical` − `unique`, 0 when unique is the larger.
    Q_INVOKABLE static QString shareSaving(qint64 logical, qint64 unique);
    // "Logical 3.0 MB · unique 1.0 MB".
    Q_INVOKABLE static QString shareFigures(qint64 logical, qint64 unique);

    // The scan's local date and time "yyyy-MM-dd HH:mm", seconds cut, never rounded;
    // empty for an instant that is not a number or lies out of range.
    Q_INVOKABLE static QString historyDate(double at);
    // The largest `bytes` of the points (maps with a "bytes" key), at least 1.
    Q_INVOKABLE static double historyPeak(const QVariantList& points);
    // The bar of `bytes` in a track `trackWidth` wide against `peak`, at least 4.
    Q_INVOKABLE static double historyBarWidth(qint64 bytes, double peak, double trackWidth);

    // The score's colour: warning when cautioned, else success.
    Q_INVOKABLE static QColor safeScoreColor(bool caution);
    // The label line's colour: warning when cautioned, else muted.
    Q_INVOKABLE static QColor safeLabelColor(bool caution);
    // "label · reason".
    Q_INVOKABLE static QString safeLabelLine(const QString& label, const QString& reason);

    // A file node for the cleanup queue: no children, no modification time. `kind` is a
    // kind's raw text ("other"); empty means the kind the file's name gives. `path` is a
    // string or the exact bytes.
    Q_INVOKABLE static NodeRef fileNode(const QString& name, const QVariant& path, qint64 size,
                                        const QString& kind);
    static NodePtr fileNode(std::string name, std::string path, std::int64_t size,
                            std::optional<FileKind> kind);
};
