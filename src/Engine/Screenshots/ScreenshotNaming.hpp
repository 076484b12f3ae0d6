// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The rules that turn a screenshot's recognised text into a file name. Pure; any thread.
namespace ScreenshotNaming {

// Screenshot file names begin, in any case, with one of these.
inline constexpr std::string_view kPrefixes[] = {"screenshot", "screen shot", "cleanshot",
                                                 "kapture"};
bool isScreenshotName(std::string_view name);

// The proposal: the first non-empty line of `text` kept to ASCII letters, digits, spaces
// and hyphens, single-spaced, trimmed and cut to 48 characters, then "-" and the
// application's name without spaces; "Screenshot" stands in for an empty title. The
// application's name also loses "/" and control characters, so the proposal is always
// one path component.
std::string suggestedName(std::string_view text, std::optional<std::string_view> app);

// The first 400 characters (grapheme clusters) of the text, as a job keeps it.
std::string jobText(std::string_view text);

// What follows the last "." of a file name, "" when there is none or the name starts
// with its only dot.
std::string pathExtension(std::string_view name);

// The name tried at attempt `attempt` (1, 2, ...): `suggested`, then "-<attempt>" from
// the second attempt on, then "." + `extension` unless it is empty. A name that would
// pass 255 bytes loses the end of `suggested` (never a character cut in two), so the
// suffix and extension always survive.
std::string candidateName(std::string_view suggested, std::string_view extension, int attempt);

} // namespace ScreenshotNaming
