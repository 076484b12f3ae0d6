// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <QString>
#include <vector>

// The tray icon's texts and menu, from the startup disk's figures and the login item's
// state: what the icon shows and which rows its menu holds, in order. Pure; the icon
// (TrayIcon in the views) builds its menu from these rows and runs their actions.
namespace TrayMenu {

enum class Action { none, openMain, quickSearch, scanHome, toggleOpenAtLogin, quit };

struct Row {
    enum class Kind { button, text, separator };
    Kind kind = Kind::separator;
    QString text;
    Action action = Action::none;

    friend bool operator==(const Row&, const Row&) = default;
};

// The used share rounded to a whole number: "82%"; the icon's label and its tooltip.
QString label(const DiskUsage& disk);
std::vector<Row> rows(const DiskUsage& disk, bool openAtLogin);

} // namespace TrayMenu
