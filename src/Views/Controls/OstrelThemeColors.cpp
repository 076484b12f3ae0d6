// SPDX-License-Identifier: MIT
#include "Views/Controls/OstrelThemeColors.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/Theme.hpp"

// Each getter converts its Theme entry on every call and caches nothing, so it returns whatever
// Theme holds at the time.
QColor OstrelThemeColors::bg() const {
    return toQColor(Theme::bg);
}
QColor OstrelThemeColors::bg2() const {
    return toQColor(Theme::bg2);
}
QColor OstrelThemeColors::bg3() const {
    return toQColor(Theme::bg3);
}
QColor OstrelThemeColors::ink() const {
    return toQColor(Theme::ink);
}
QColor OstrelThemeColors::secondary() const {
    return toQColor(Theme::secondary);
}
QColor OstrelThemeColors::muted() const {
    return toQColor(Theme::muted);
}
QColor OstrelThemeColors::accent() const {
    return toQColor(Theme::accent);
}
QColor OstrelThemeColors::accent2() const {
    return toQColor(Theme::accent2);
}
QColor OstrelThemeColors::success() const {
    return toQColor(Theme::success);
}
QColor OstrelThemeColors::warning() const {
    return toQColor(Theme::warning);
}
QColor OstrelThemeColors::error() const {
    return toQColor(Theme::error);
}
QColor OstrelThemeColors::cyan() const {
    return toQColor(Theme::cyan);
}
QColor OstrelThemeColors::highlight() const {
    return toQColor(Theme::highlight);
}
QColor OstrelThemeColors::video() const {
    return toQColor(Theme::video);
}
QColor OstrelThemeColors::image() const {
    return toQColor(Theme::image);
}
QColor OstrelThemeColors::document() const {
    return toQColor(Theme::document);
}
QColor OstrelThemeColors::developer() const {
    return toQColor(Theme::developer);
}
QColor OstrelThemeColors::archive() const {
    return toQColor(Theme::archive);
}
QColor OstrelThemeColors::other() const {
    return toQColor(Theme::other);
}

// One QColor per Theme::folderPalette entry, in the table's order.
QList<QColor> OstrelThemeColors::folderPalette() const {
    QList<QColor> colors;
    for (const Rgba& c : Theme::folderPalette)
        colors.append(toQColor(c));
    return colors;
}

// The name is passed as UTF-8 through toStdString, so QML gets the same colour Theme::folderColor
// gives for that name in C++.
QColor OstrelThemeColors::folderColor(const QString& name) const {
    return toQColor(Theme::folderColor(name.toStdString()));
}
