// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The theme's colours for QML, from the one table in Engine/Theme.
class OstrelThemeColors : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OstrelTheme)
    QML_SINGLETON
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor bg2 READ bg2 CONSTANT)
    Q_PROPERTY(QColor bg3 READ bg3 CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accent2 READ accent2 CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor highlight READ highlight CONSTANT)
    Q_PROPERTY(QColor video READ video CONSTANT)
    Q_PROPERTY(QColor image READ image CONSTANT)
    Q_PROPERTY(QColor document READ document CONSTANT)
    Q_PROPERTY(QColor developer READ developer CONSTANT)
    Q_PROPERTY(QColor archive READ archive CONSTANT)
    Q_PROPERTY(QColor other READ other CONSTANT)
    Q_PROPERTY(QList<QColor> folderPalette READ folderPalette CONSTANT)

public:
    using QObject::QObject;

    // These back CONSTANT properties with no change signal, so a QML binding reads each one once
    // and is not re-evaluated later.
    QColor bg() const;
    QColor bg2() const;
    QColor bg3() const;
    QColor ink() const;
    QColor secondary() const;
    QColor muted() const;
    QColor accent() const;
    QColor accent2() const;
    QColor success() const;
    QColor warning() const;
    QColor error() const;
    QColor cyan() const;
    QColor highlight() const;
    // video through other read the Theme entries of the same names, converted like the colours
    // above.
    QColor video() const;
    QColor image() const;
    QColor document() const;
    QColor developer() const;
    QColor archive() const;
    QColor other() const;
    // Exposed as a list, so QML indexes it like an array; its length is that of
    // Theme::folderPalette.
    QList<QColor> folderPalette() const;

    // Q_INVOKABLE rather than a property because it takes an argument; QML calls it as
    // OstrelTheme.folderColor(name).
    Q_INVOKABLE QColor folderColor(const QString& name) const;
};
