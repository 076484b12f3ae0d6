// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Locations the application never moves to the Trash or archives on its own. Pure.
namespace CriticalPaths {

const std::vector<std::string>& exact();
const std::vector<std::string>& prefixes();

bool isCritical(const std::string& path, const std::string& home);
// The warning for a protected path: "Startup disk root", "macOS system files",
// "Your home folder", "User Library" or "Protected location".
std::string reason(const std::string& path, const std::string& home);

} // namespace CriticalPaths
