// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/BloatFilter.hpp"
#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/Theme.hpp"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

// The colour of a treemap tile and the age text of its tooltip. Pure: any thread, no
// failure, nothing kept between calls; "now" (seconds since 1970) is always an argument.
namespace NodeTint {

inline constexpr double kDimmedAlpha = 0.28; // tiles no enabled filter matches
inline constexpr double kSecondsPerDay = 86400;

// What a tile shows by default. Folders: "node_modules" or a name holding ".npm" ->
// developer; "deriveddata" or a name holding "xcode" -> palette 3; exactly ".next",
// "dist", "build" or "out" -> palette 7 (names compared lowercased, whole-name rules
// exact); an application bundle -> accent; else the palette colour of the stored name.
// Anything else: its kind's colour.
Rgba base(const DiskNode& node);

// The tile's colour, first rule that applies:
// - heat map on: by the age of `mtime` against `now` (under 7 days success, under 30
//   accent, under 180 warning, older other; a future time counts as new; no time, or one
//   of 0 or less, other); filters and grown paths play no part;
// - no filter enabled: warning when the node's path is in `grew`, else base;
// - else highlight when a pattern of an enabled filter (filters and patterns in order,
//   caseless substring tests) is in the node's name or in its path below `mapRoot`, the
//   scanned tree's root; base at 0.28 opacity when none is. The root's own path is never
//   tested, so a scan of /home/scout does not match "out" everywhere; a node not below
//   the root is tested by its name alone. Grown paths play no part.
Rgba color(const DiskNode& node, std::span<const BloatFilter> filters,
           const std::set<std::string>& grew, bool heatmap, std::string_view mapRoot, double now);

// "Unknown date" without a time or with one of 0 or less; else by the whole days since it
// (cut towards zero): "Today" under 1 (future times included), "1 day ago", "N days ago"
// up to 29, "N mo ago" (days / 30) up to 364, "N+ yr ago" (days / 365) from 365. Far
// past or future times saturate instead of overflowing.
std::string ageLabel(std::optional<double> mtime, double now);

} // namespace NodeTint
