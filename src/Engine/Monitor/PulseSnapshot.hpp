// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <string>
#include <vector>

// One row of the monitor's process table; `pid` is its identity in lists.
struct PulseProcess {
    std::int64_t pid = 0;
    double cpu = 0;        // percent of one core, not clamped: a busy process may pass 100
    double memPercent = 0; // resident share of physical memory, 0-100
    std::int64_t rss = 0;  // resident bytes
    std::string name;
    friend bool operator==(const PulseProcess&, const PulseProcess&) = default;
    std::int64_t id() const { return pid; }
};

// One monitor sample. CPU shares are of all cores together since the previous sample and
// add up to 100 once there was one; rates are bytes per second over the counted interfaces.
struct PulseSnapshot {
    double cpuUser = 0; // niced time included
    double cpuSys = 0;
    double cpuIdle = 100;
    std::string cpuModel;
    std::int64_t cores = 1;
    std::uint64_t memTotal = 0;
    std::uint64_t memFree = 0; // never above memTotal
    bool batteryPresent = false;
    std::int64_t batteryPercent = 0;
    bool batteryCharging = false;
    std::string batterySource = "Power Adapter"; // "Battery" while running on it
    std::vector<PulseProcess> processes;         // at most 8, busiest first
    double netDownBps = 0;
    double netUpBps = 0;
};

MERVANE_HASH_FIELDS(PulseProcess, v.pid, v.cpu, v.memPercent, v.rss, v.name);
