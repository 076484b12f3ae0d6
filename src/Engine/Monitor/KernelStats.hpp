// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The machine-wide figures of /proc: CPU time, memory, the CPU's name and the uptime.
// Each reader takes the folder that stands for /proc, so tests can give a fake one.
namespace KernelStats {

// CPU time of all cores together, in clock ticks since boot, in three groups: user with
// niced time (guest time already lies in both), system with interrupts and steal, and idle
// with I/O wait.
struct CpuTicks {
    std::uint64_t user = 0;
    std::uint64_t sys = 0;
    std::uint64_t idle = 0;
    friend bool operator==(const CpuTicks&, const CpuTicks&) = default;
};

// Shares of the time between two readings, in percent.
struct CpuShare {
    double user = 0;
    double sys = 0;
    double idle = 100;
    friend bool operator==(const CpuShare&, const CpuShare&) = default;
};

struct Memory {
    std::uint64_t total = 0; // bytes
    std::uint64_t free = 0;  // bytes available without swapping; never above total
};

// The "cpu" line of the text of /proc/stat; nothing without one of at least eight numbers.
std::optional<CpuTicks> parseCpuTicks(std::string_view stat);
std::optional<CpuTicks> readCpuTicks(const std::string& procRoot);

// What each group took of the ticks that passed; (0, 0, 100) when none passed. A group that
// went back (the kernel's I/O wait count can) counts as no time rather than wrapping.
CpuShare share(const CpuTicks& before, const CpuTicks& after);

// MemTotal and MemAvailable; a missing figure reads as 0.
Memory parseMemory(std::string_view meminfo);
Memory readMemory(const std::string& procRoot);

// The first "model name" of /proc/cpuinfo; empty when it names none (ARM), nothing when the
// file cannot be read.
std::optional<std::string> readCpuModel(const std::string& procRoot);

// Seconds since boot from /proc/uptime; nothing when unreadable.
std::optional<double> readUptime(const std::string& procRoot);

} // namespace KernelStats
