// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The ".trashinfo" record kept beside each trashed item: where it came from and when.
// Pure; any thread.
namespace TrashInfo {

inline constexpr std::string_view kSuffix = ".trashinfo";

// The path with every byte other than ASCII letters, digits, "-_.!~*'()" and "/" written
// as %XX, so that names of any bytes survive the round trip.
std::string encodePath(std::string_view path);
// %XX sequences back to bytes; nothing when one is malformed.
std::optional<std::string> decodePath(std::string_view encoded);

// The whole record for `absolutePath` trashed at `when` (local time, seconds).
std::string text(std::string_view absolutePath, std::time_t when);

// The decoded Path= of the "[Trash Info]" group; nothing when the text has none.
std::optional<std::string> originalPath(std::string_view text);

} // namespace TrashInfo
