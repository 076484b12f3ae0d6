// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Monitor/PulseSnapshot.hpp"

#include <string>

// The machine's own batteries, from <sysRoot>/class/power_supply. Any thread; no state.
namespace PowerSupply {

// Fills the battery fields of `snapshot` from the supplies of type "Battery" that power the
// system (scope other than "Device", so a mouse or headset does not count), are present
// and tell their capacity. Several batteries show their mean charge, charging while any
// charges, on "Battery" while any discharges. Without one the fields stay as they are.
void apply(const std::string& sysRoot, PulseSnapshot& snapshot);

} // namespace PowerSupply
