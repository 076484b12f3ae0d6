// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/System/Shell.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

// What the benchmarks share: what every report names (the processor and the source it
// was built from), the thread's CPU clock and line formatting. MERVANE_SOURCE_DIR is the
// benchmark target's compile definition.
namespace BenchInfo {

inline std::string machine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
    return "unknown";
}

// The short commit, "-dirty" when the tree has changes beside it.
inline std::string commit() {
    try {
        std::string out = Shell::run(
            "/usr/bin/git", {"-C", MERVANE_SOURCE_DIR, "describe", "--always", "--dirty"}, 5);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out.empty() ? "unknown" : out;
    } catch (const Shell::Error&) {
        return "unknown";
    }
}

// The CPU time of the calling thread, which leaves out time spent waiting for a core.
inline double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One report line, printf-style, of at most 319 characters.
inline std::string formatted(const char* format, auto... values) {
    char line[320];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

inline std::size_t countNodes(const DiskNode& node) {
    std::size_t count = 1;
    for (const DiskNode& child : node.children)
        count += countNodes(child);
    return count;
}

} // namespace BenchInfo
