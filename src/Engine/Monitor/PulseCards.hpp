// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Monitor/PulseSnapshot.hpp"
#include "Engine/Tree/Models.hpp"
#include "Engine/Tree/Theme.hpp"

#include <string>
#include <vector>

// What the monitor's header, cards, process table and load chart show for a sample: the
// texts, bar fractions, tints and chart geometry. Pure; "." is the decimal point.
namespace PulseCards {

// cpuUser + cpuSys clamped to 0-100: the CPU headline and the value the load history keeps.
double load(const PulseSnapshot& snapshot);

// "Apple M2 · 8 Cores".
std::string subtitle(const PulseSnapshot& snapshot);

struct Cpu {
    std::string load; // "23.4%", clamped
    std::string user; // "User 70.0%", not clamped
    std::string sys;  // "Sys 40.0%", not clamped
};
Cpu cpu(const PulseSnapshot& snapshot);

// A headline figure over a caption line and a usage bar.
struct Usage {
    std::string headline;
    std::string caption;
    double fraction = 0; // of the bar, 0-1
    Rgba tint;           // of the disk card's symbol and bar
};
// Used memory of the total: "10.1 GB" over "of 16.0 GB (63%)".
Usage memory(const PulseSnapshot& snapshot);
// "74%" (not clamped) over "120.0 GB used · 80.0 GB free"; success below 75 %, warning
// from 75, error from 90.
Usage disk(const DiskUsage& disk);
Rgba diskTint(double usedPercent);

struct Lines {
    std::string headline;
    std::string caption;
};
// "87%" over "Battery" or "Power Adapter · charging"; without a battery "AC Power" over
// "Connected to Power Adapter".
Lines battery(const PulseSnapshot& snapshot);

struct Rates {
    std::string down;
    std::string up;
};
Rates network(const PulseSnapshot& snapshot);

struct ProcessRow {
    std::int64_t pid = 0;
    std::string name;
    std::string cpu;    // "12.3%"
    std::string memory; // resident size, "1.5 MB"
};
std::vector<ProcessRow> processRows(const PulseSnapshot& snapshot);
std::string processCount(const PulseSnapshot& snapshot); // "3 active"

// The load chart in a w × h area: the series scaled to its largest value (at least 1),
// oldest at the left edge, 0 on the bottom edge. `line` runs through every point; `area`
// closes it down to the bottom edge. Both empty for an empty series; one value gives a
// line of one point (nothing to stroke) and a triangular area.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Sparkline {
    std::vector<Point> line;
    std::vector<Point> area;
};
Sparkline sparkline(const std::vector<double>& values, double width, double height);

} // namespace PulseCards
