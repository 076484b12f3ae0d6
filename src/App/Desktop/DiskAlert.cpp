// SPDX-License-Identifier: MIT
#include "App/Desktop/DiskAlert.hpp"

#include "App/Desktop/DesktopNotifier.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/Tree/Format.hpp"

namespace DiskAlert {

QString body(double percent) {
    // The percentage is written with no decimal places, through Format::fixed.
    return QStringLiteral("This Mac is ") + toQString(Format::fixed(percent, 0)) +
           QStringLiteral("% full. Open Mervane to reclaim space.");
}

bool check(double percent, DefaultsStore& defaults, const QDate& today, const Poster& post) {
    // With alerts off, nothing is read or written.
    if (!OstrelQuor::shared().diskAlerts()) return false;
    const std::string todayText = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const auto lastDay = defaults.string("ostrel.diskAlert.lastDay");
    // The comparison is written negated, so a NaN percentage also returns false.
    if (!(percent >= 90.0)) return false;
    // The day is compared as "yyyy-MM-dd" text, so one alert at most goes out per local calendar
    // day.
    if (lastDay && *lastDay == todayText) return false;
    // The day counts as done even when the notification never shows.
    defaults.setValue("ostrel.diskAlert.lastDay", todayText);
    const QString title = QStringLiteral("Disk almost full");
    // A given poster replaces the desktop notifier. The identifier, title and body are the same
    // either way.
    if (post)
        post(QString::fromLatin1(kIdentifier), title, body(percent));
    else
        DesktopNotifier::shared().notify(QString::fromLatin1(kIdentifier), title, body(percent));
    return true;
}

} // namespace DiskAlert
