// SPDX-License-Identifier: MIT
#include "App/Session/SessionTypes.hpp"

namespace SessionTypes {

namespace {

// Each array's order must match its enum's declaration order. rawText indexes by the enum value,
// and find casts the matching index back, so "compare" at index 4 maps to VizMode::compare.
constexpr std::array<std::string_view, 3> kPanes{"map", "apps", "monitor"};
constexpr std::array<std::string_view, 11> kModes{"treemap", "list",    "grew",    "duplicates",
                                                  "compare", "largest", "aliases", "cloud",
                                                  "clones",  "history", "safe"};
constexpr std::array<std::string_view, 4> kStatuses{"idle", "scanning", "complete", "error"};

// Searches linearly and case-sensitively. The first exact match wins, and any other text gives
// nullopt.
template <typename E, std::size_t N>
std::optional<E> find(const std::array<std::string_view, N>& texts, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (texts[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

// The value must be a declared enumerator, because it indexes the array directly.
std::string_view rawText(MainPane pane) {
    return kPanes[static_cast<std::size_t>(pane)];
}
std::string_view rawText(VizMode mode) {
    return kModes[static_cast<std::size_t>(mode)];
}
std::string_view rawText(ScanStatus status) {
    return kStatuses[static_cast<std::size_t>(status)];
}
std::optional<MainPane> mainPane(std::string_view text) {
    return find<MainPane>(kPanes, text);
}
std::optional<VizMode> vizMode(std::string_view text) {
    return find<VizMode>(kModes, text);
}
std::optional<ScanStatus> scanStatus(std::string_view text) {
    return find<ScanStatus>(kStatuses, text);
}

} // namespace SessionTypes
