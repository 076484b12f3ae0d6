// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Monitor/PulseSnapshot.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The busiest processes, from /proc/<pid>/stat, named as processName says. A process's CPU
// share is its CPU time over the interval since the last reading, so the caller keeps a
// `Ticks` between readings.
namespace ProcessTable {

// What one /proc/<pid>/stat says.
struct StatLine {
    std::int64_t pid = 0;
    std::string name;             // the whole comm, blanks and parentheses included
    std::uint64_t cpuTicks = 0;   // utime + stime, in clock ticks
    std::uint64_t startTicks = 0; // start after boot, in clock ticks
    std::int64_t rssPages = 0;
};

// The text is split after its last ")", since a comm may hold blanks and parentheses;
// nothing when it is not a stat line.
std::optional<StatLine> parseStat(std::string_view text);

// The most of /proc/<pid>/cmdline read for a name.
inline constexpr std::size_t kMaxCommandLineBytes = 4096;

// The name of process `pid` under the /proc folder open as `procFd`, stat's comm being
// `shortName` (which the kernel cuts at 15 bytes):
// 1. the last component of its executable (the exe link, less the " (deleted)" the kernel
//    adds for a removed file);
// 2. else of the first word of its command line (up to the first NUL or blank, a trailing
//    ":" dropped, as in a title "sshd: ann [priv]" the process wrote over its arguments);
//    a word that does not end within kMaxCommandLineBytes counts as none;
// 3. else `shortName`: a kernel thread or a zombie has neither.
std::string processName(int procFd, std::int64_t pid, const std::string& shortName);

// CPU ticks of each process at the last reading, and when that was. Not thread-safe:
// one owner, one reading at a time.
struct Ticks {
    struct Seen {
        std::int64_t pid;
        std::uint64_t startTicks; // tells a reused pid from the process seen before
        std::uint64_t cpuTicks;
    };
    std::vector<Seen> seen; // by pid, ascending
    std::optional<double> at;
};

// The `count` processes with the highest CPU share, highest first; equal shares in pid
// order. A process seen at the last reading gets its share of the time since (`now`, in
// seconds of any steady clock); one seen for the first time gets the average over its
// life, as ps shows it. `ticks` then holds this reading: vanished pids are dropped.
// memPercent is of `memTotal` (0 when it is 0); the names are processName's, read for the
// processes kept only. Empty when `procRoot` cannot be listed.
std::vector<PulseProcess> top(const std::string& procRoot, Ticks& ticks, double now,
                              std::uint64_t memTotal, std::size_t count = 8);

} // namespace ProcessTable
