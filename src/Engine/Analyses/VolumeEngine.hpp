// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Models.hpp"

#include <string>
#include <vector>

namespace VolumeEngine {

// "/bin/df -k" (6 s) parsed; empty when the tool fails.
std::vector<VolumeMount> list();
// The volumes a user can scan, in df's order: "/" and the removable and network mounts.
std::vector<VolumeMount> parse(const std::string& dfOutput);

} // namespace VolumeEngine
