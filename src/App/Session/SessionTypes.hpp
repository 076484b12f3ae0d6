// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

// The session's small enumerations. QML reads them by their raw texts.
enum class MainPane { map, apps, monitor };
enum class VizMode {
    treemap,
    list,
    grew,
    duplicates,
    compare,
    largest,
    aliases,
    cloud,
    clones,
    history,
    safe
};
enum class ScanStatus { idle, scanning, complete, error };

namespace SessionTypes {

std::string_view rawText(MainPane pane);
std::string_view rawText(VizMode mode);
std::string_view rawText(ScanStatus status);
// Exact match against the raw texts; anything else gives nothing.
std::optional<MainPane> mainPane(std::string_view text);
std::optional<VizMode> vizMode(std::string_view text);
std::optional<ScanStatus> scanStatus(std::string_view text);

inline constexpr std::array<MainPane, 3> allPanes{MainPane::map, MainPane::apps, MainPane::monitor};

} // namespace SessionTypes
