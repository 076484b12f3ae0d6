// SPDX-License-Identifier: MIT
#include "Engine/Monitor/KernelStats.hpp"

#include "Engine/Monitor/ProcFiles.hpp"
#include "Engine/System/DfOutput.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace KernelStats {

namespace {

// Clamps a counter that went back to 0 instead of letting the unsigned subtraction wrap: before
// 500, after 480 gives 0, not a value near 2^64.
std::uint64_t delta(std::uint64_t before, std::uint64_t after) {
    return after >= before ? after - before : 0;
}

// A "<key>: <n> kB" line of /proc/meminfo in bytes.
std::uint64_t kilobyteField(std::string_view meminfo, std::string_view key) {
    // Takes the text after the key. Its first whitespace-separated piece is the number of KiB, and
    // the trailing "kB" piece is not read.
    const auto value = ProcFiles::field(meminfo, key);
    if (!value) return 0;
    const auto pieces = DfOutput::pieces(*value);
    const auto kib = pieces.empty() ? std::nullopt : ProcFiles::unsignedNumber(pieces.front());
    // A KiB count above max/1024 would wrap when multiplied by 1024, so it reads as 0, the same as
    // a missing or unparsable field.
    if (!kib || *kib > std::numeric_limits<std::uint64_t>::max() / 1024) return 0;
    return *kib * 1024;
}

} // namespace

std::optional<CpuTicks> parseCpuTicks(std::string_view stat) {
    for (const std::string_view line : DfOutput::lines(stat)) {
        const auto pieces = DfOutput::pieces(line);
        // Only the aggregate line, whose first piece is exactly "cpu"; per-core lines such as
        // "cpu0" have a different first piece and are passed over.
        if (pieces.empty() || pieces.front() != "cpu") continue;
        // user nice system idle iowait irq softirq steal [guest guest_nice]
        std::array<std::uint64_t, 8> t{};
        // The label plus eight numbers are required; any guest fields after the eighth number are
        // ignored.
        if (pieces.size() < t.size() + 1) return std::nullopt;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const auto value = ProcFiles::unsignedNumber(pieces[i + 1]);
            if (!value) return std::nullopt;
            t[i] = *value;
        }
        // For example, user 100, nice 5, system 20, idle 800, iowait 10, irq 1, softirq 2, steal 0
        // gives user 105, sys 23, idle 810.
        return CpuTicks{t[0] + t[1], t[2] + t[5] + t[6] + t[7], t[3] + t[4]};
    }
    return std::nullopt;
}

std::optional<CpuTicks> readCpuTicks(const std::string& procRoot) {
    std::string text;
    if (!ProcFiles::read(procRoot + "/stat", text)) return std::nullopt;
    return parseCpuTicks(text);
}

CpuShare share(const CpuTicks& before, const CpuTicks& after) {
    const auto user = static_cast<double>(delta(before.user, after.user));
    const auto sys = static_cast<double>(delta(before.sys, after.sys));
    const auto idle = static_cast<double>(delta(before.idle, after.idle));
    const double total = user + sys + idle;
    // No ticks passed, so the default share is returned. Otherwise, deltas of 10, 5 and 35 give
    // 20, 10 and 70 percent.
    if (total <= 0) return {};
    return {user / total * 100, sys / total * 100, idle / total * 100};
}

Memory parseMemory(std::string_view meminfo) {
    Memory memory;
    memory.total = kilobyteField(meminfo, "MemTotal");
    // The min keeps free at or below total even when the figures disagree or MemTotal is missing,
    // in which case both end up 0.
    memory.free = std::min(kilobyteField(meminfo, "MemAvailable"), memory.total);
    return memory;
}

Memory readMemory(const std::string& procRoot) {
    std::string text;
    // The read's result is not checked: whatever text holds is parsed, and figures absent from it
    // read as 0.
    ProcFiles::read(procRoot + "/meminfo", text);
    return parseMemory(text);
}

std::optional<std::string> readCpuModel(const std::string& procRoot) {
    std::string text;
    if (!ProcFiles::read(procRoot + "/cpuinfo", text)) return std::nullopt;
    const auto model = ProcFiles::field(text, "model name");
    // A readable file with no "model name" gives an empty string, which callers can tell apart
    // from nullopt for an unreadable file.
    return model ? std::string(*model) : std::string();
}

std::optional<double> readUptime(const std::string& procRoot) {
    std::string text;
    if (!ProcFiles::read(procRoot + "/uptime", text)) return std::nullopt;
    const auto pieces = DfOutput::pieces(text);
    if (pieces.empty()) return std::nullopt;
    double seconds = 0;
    const auto piece = pieces.front();
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), seconds);
    // The whole first piece must parse as a double; "350.25" gives 350.25, while trailing
    // characters in that piece give nothing.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return seconds;
}

} // namespace KernelStats
