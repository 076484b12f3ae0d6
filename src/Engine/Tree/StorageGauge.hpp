// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Theme.hpp"

#include <cstdint>

// The figures of the ring that shows how full a volume is, from its used share p
// (0-100; values outside that range and NaN are taken as they come, NaN as 0). Pure.
namespace StorageGauge {

// Where the ring's track begins and ends, as fractions of the circle's length: 252
// degrees with the gap at the bottom.
inline constexpr double trackStart = 0.15;
inline constexpr double trackEnd = 0.85;

// `error` from 90 (above 100 too), `warning` from 75, `success` below (0 and less too).
// The monitor's disk card uses the same rule.
Rgba statusColor(double usedPercent);
// The end of the progress arc: trackStart at p <= 0 (no arc), trackEnd above 100,
// otherwise 0.15 + 0.7 * p / 100.
double arcEnd(double usedPercent);
// The whole percentage in the ring's centre: p limited to 0...100, cut towards zero.
std::int64_t centrePercent(double usedPercent);

} // namespace StorageGauge
