// SPDX-License-Identifier: MIT
#include "Engine/Tree/StorageGauge.hpp"

#include <algorithm>
#include <cmath>

namespace StorageGauge {

namespace {

// Only NaN is replaced. Infinities pass through and fall into the range tests below, so +inf gives
// error, trackEnd and 100.
double finiteOrZero(double value) {
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

Rgba statusColor(double usedPercent) {
    const double p = finiteOrZero(usedPercent);
    if (p >= 90) return Theme::error;
    if (p >= 75) return Theme::warning;
    return Theme::success;
}

double arcEnd(double usedPercent) {
    const double p = finiteOrZero(usedPercent);
    if (p <= 0) return trackStart;
    if (p > 100) return trackEnd;
    // Example: p = 50 gives 0.15 + 0.7 × 0.5 = 0.5, the top of the ring.
    return trackStart + (trackEnd - trackStart) * p / 100.0;
}

std::int64_t centrePercent(double usedPercent) {
    // Truncates, so 99.9 shows 99 and only a full volume shows 100. -5 shows 0 and 150 shows 100.
    return static_cast<std::int64_t>(std::trunc(std::clamp(finiteOrZero(usedPercent), 0.0, 100.0)));
}

} // namespace StorageGauge
