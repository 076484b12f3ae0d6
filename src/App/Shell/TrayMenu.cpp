// SPDX-License-Identifier: MIT
#include "App/Shell/TrayMenu.hpp"

#include "App/Session/ScanSession.hpp"
#include "App/Text/Formats.hpp"

namespace TrayMenu {

// The text comes from the session's badge formatter, so the tray label and its tooltip read the
// same as the session's badge for the same figure.
QString label(const DiskUsage& disk) {
    return ScanSession::badgeText(disk.usedPercent);
}

std::vector<Row> rows(const DiskUsage& disk, bool openAtLogin) {
    using Kind = Row::Kind;
    // Rows are built in menu order: the open button, a separator, then the used share and free
    // space, so an optional purgeable row lands right after free space.
    std::vector<Row> out{
        {Kind::button, QStringLiteral("Open Mervane"), Action::openMain},
        {Kind::separator, {}, Action::none},
        {Kind::text, QStringLiteral("Disk ") + label(disk) + QStringLiteral(" used"), Action::none},
        {Kind::text, Formats::bytes(disk.free) + QStringLiteral(" free"), Action::none},
    };
    // A zero or negative purgeable figure leaves its row out rather than showing an empty amount.
    if (disk.purgeable > 0)
        out.push_back({Kind::text, Formats::bytes(disk.purgeable) + QStringLiteral(" purgeable"),
                       Action::none});
    // The login toggle's text shows the current state, not the one a click would set.
    out.insert(out.end(), {
                              {Kind::separator, {}, Action::none},
                              {Kind::button, QStringLiteral("Quick Search…"), Action::quickSearch},
                              {Kind::button, QStringLiteral("Scan Home"), Action::scanHome},
                              {Kind::separator, {}, Action::none},
                              {Kind::button,
                               openAtLogin ? QStringLiteral("Open at Login: On")
                                           : QStringLiteral("Open at Login: Off"),
                               Action::toggleOpenAtLogin},
                              {Kind::button, QStringLiteral("Quit"), Action::quit},
                          });
    return out;
}

} // namespace TrayMenu
