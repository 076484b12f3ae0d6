// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Store/DefaultsStore.hpp"

#include <QDate>
#include <QString>
#include <functional>

// The once-a-day notification when the startup disk is at least 90 % used.
namespace DiskAlert {

inline constexpr const char* kIdentifier = "ostrel.disk.pressure";

using Poster =
    std::function<void(const QString& identifier, const QString& title, const QString& body)>;

// The body text: "This Mac is 87% full. Open Mervane to reclaim space."
QString body(double percent);

// Posts the notification when the alerts are on (OstrelQuor::shared()), `percent` is at
// least 90 and none was posted on `today` (local day, stored under
// "ostrel.diskAlert.lastDay" in `defaults` before posting). Returns true when it posted.
bool check(double percent, DefaultsStore& defaults, const QDate& today = QDate::currentDate(),
           const Poster& post = {});

} // namespace DiskAlert
