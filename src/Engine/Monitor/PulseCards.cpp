// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PulseCards.hpp"

#include "Engine/Tree/Format.hpp"
#include "Engine/Tree/StorageGauge.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PulseCards {

namespace {

std::string percent(double value, int decimals) {
    return Format::fixed(value, decimals) + "%";
}

// std::clamp leaves NaN unchanged, so NaN is mapped to `low` explicitly.
double clamped(double value, double low, double high) {
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// Caps the count at the largest int64_t value, so a huge unsigned count never turns negative when
// converted.
std::int64_t signedBytes(std::uint64_t bytes) {
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

} // namespace

double load(const PulseSnapshot& snapshot) {
    return clamped(snapshot.cpuUser + snapshot.cpuSys, 0, 100);
}

std::string subtitle(const PulseSnapshot& snapshot) {
    return snapshot.cpuModel + " · " + std::to_string(snapshot.cores) + " Cores";
}

Cpu cpu(const PulseSnapshot& snapshot) {
    return {percent(load(snapshot), 1), "User " + percent(snapshot.cpuUser, 1),
            "Sys " + percent(snapshot.cpuSys, 1)};
}

Usage memory(const PulseSnapshot& snapshot) {
    const std::uint64_t total = snapshot.memTotal;
    // Free memory greater than the total gives 0 used instead of wrapping around. Example: total
    // 16, free 20 gives used 0.
    const std::uint64_t used = total - std::min(snapshot.memFree, total);
    // A total of 0 gives a share of 0, which avoids dividing by zero.
    const double share =
        total == 0 ? 0
                   : clamped(static_cast<double>(used) / static_cast<double>(total) * 100, 0, 100);
    // The bar fraction is the clamped share scaled to 0-1; for example, 63% gives 0.63.
    return {Format::bytes(signedBytes(used)),
            "of " + Format::bytes(signedBytes(total)) + " (" + percent(share, 0) + ")", share / 100,
            Theme::accent2};
}

Rgba diskTint(double usedPercent) {
    return StorageGauge::statusColor(usedPercent);
}

// The headline and tint use the raw percentage. Only the bar fraction is clamped, so for example
// 104% fills the bar completely.
Usage disk(const DiskUsage& disk) {
    return {percent(disk.usedPercent, 0),
            Format::bytes(disk.used) + " used · " + Format::bytes(disk.free) + " free",
            clamped(disk.usedPercent / 100, 0, 1), diskTint(disk.usedPercent)};
}

Lines battery(const PulseSnapshot& snapshot) {
    if (!snapshot.batteryPresent) return {"AC Power", "Connected to Power Adapter"};
    // Example: 87, "Power Adapter" and charging give "87%" over "Power Adapter · charging".
    return {std::to_string(snapshot.batteryPercent) + "%",
            snapshot.batterySource + (snapshot.batteryCharging ? " · charging" : "")};
}

Rates network(const PulseSnapshot& snapshot) {
    return {Format::rate(snapshot.netDownBps), Format::rate(snapshot.netUpBps)};
}

// One row per snapshot process, in the snapshot's order, with no sorting.
std::vector<ProcessRow> processRows(const PulseSnapshot& snapshot) {
    std::vector<ProcessRow> rows;
    rows.reserve(snapshot.processes.size());
    for (const PulseProcess& process : snapshot.processes)
        rows.push_back(
            {process.pid, process.name, percent(process.cpu, 1), Format::bytes(process.rss)});
    return rows;
}

// Counts only the processes held in the snapshot, not every process on the machine.
std::string processCount(const PulseSnapshot& snapshot) {
    return std::to_string(snapshot.processes.size()) + " active";
}

Sparkline sparkline(const std::vector<double>& values, double width, double height) {
    Sparkline chart;
    if (values.empty()) return chart;
    // The top of the scale is at least 1. Example: the series {0, 0.5} scales against 1, so 0.5
    // sits halfway up instead of at the top edge.
    const double top = std::max(1.0, *std::max_element(values.begin(), values.end()));
    // There are size - 1 gaps between points. A single value uses 1 instead of 0, which avoids
    // dividing by zero and puts its point at x = 0.
    const double steps = static_cast<double>(std::max<std::size_t>(values.size() - 1, 1));
    chart.line.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        chart.line.push_back(
            {width * static_cast<double>(i) / steps, (1 - values[i] / top) * height});
    chart.area.reserve(values.size() + 2);
    // The area begins and ends on the bottom corners, so it forms a closed shape under the line.
    chart.area.push_back({0, height});
    chart.area.insert(chart.area.end(), chart.line.begin(), chart.line.end());
    chart.area.push_back({width, height});
    return chart;
}

} // namespace PulseCards
