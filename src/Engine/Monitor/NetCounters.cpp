// SPDX-License-Identifier: MIT
#include "Engine/Monitor/NetCounters.hpp"

#include "Engine/Monitor/ProcFiles.hpp"
#include "Engine/System/DfOutput.hpp"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace NetCounters {

namespace {

// The IFF_UP bit of the interface flags.
constexpr unsigned long kIffUp = 0x1;

// Same clamp as for CPU ticks: a counter that dropped adds 0 rather than wrapping.
std::uint64_t increase(std::uint64_t before, std::uint64_t after) {
    return after >= before ? after - before : 0;
}

} // namespace

Table parseNetDev(std::string_view text) {
    Table table;
    for (const std::string_view line : DfOutput::lines(text)) {
        // The name and the first count may touch ("eth0:123"); a header has "|" before any ":".
        const std::size_t colon = line.find(':');
        // Lines with no colon are skipped, as is any line whose part before the first colon holds
        // a "|", which is how the header lines look.
        if (colon == std::string_view::npos || line.substr(0, colon).find('|') != line.npos)
            continue;
        const std::string_view name = ProcFiles::trimmed(line.substr(0, colon));
        const auto counts = DfOutput::pieces(line.substr(colon + 1));
        // Eight receive columns come first, so transmitted bytes sit at index 8 and at least nine
        // counts are needed.
        if (name.empty() || counts.size() < 9) continue;
        const auto in = ProcFiles::unsignedNumber(counts[0]);
        const auto out = ProcFiles::unsignedNumber(counts[8]);
        if (!in || !out) continue;
        // A repeated name keeps its first row; the search is linear, so parsing is quadratic in
        // the number of rows.
        const bool seen = std::any_of(table.begin(), table.end(),
                                      [&](const Interface& row) { return row.name == name; });
        if (!seen) table.push_back({std::string(name), *in, *out});
    }
    return table;
}

bool isCounted(const std::string& sysRoot, const std::string& name) {
    // Names that are empty, "." or "..", or that contain a slash, are rejected so the path built
    // below stays one entry inside class/net.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    const std::string folder = sysRoot + "/class/net/" + name;
    std::string flags;
    if (!ProcFiles::read(folder + "/flags", flags)) return false;
    const std::string_view hex = ProcFiles::trimmed(flags);
    // The flags are hex with an optional "0x" prefix; "0x1003" parses to 0x1003, whose low bit
    // marks the interface as up.
    const std::string_view digits = hex.substr(hex.starts_with("0x") ? 2 : 0);
    unsigned long value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        (value & kIffUp) == 0)
        return false;
    // Only whether a "device" entry exists is checked; its target is not read.
    return ::faccessat(AT_FDCWD, (folder + "/device").c_str(), F_OK, 0) == 0;
}

std::optional<Table> read(const std::string& procRoot, const std::string& sysRoot) {
    std::string text;
    if (!ProcFiles::read(procRoot + "/net/dev", text)) return std::nullopt;
    Table table = parseNetDev(text);
    // Filtering happens after parsing, with one flags read and one existence check per row.
    std::erase_if(table, [&](const Interface& row) { return !isCounted(sysRoot, row.name); });
    return table;
}

Rates rates(const Table& before, const Table& after, double seconds) {
    // Zero, negative or NaN seconds give zero rates instead of a division by them.
    if (!(seconds > 0)) return {};
    std::uint64_t in = 0;
    std::uint64_t out = 0;
    for (const Interface& now : after) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const Interface& row) { return row.name == now.name; });
        if (was == before.end()) continue;
        in += increase(was->in, now.in);
        out += increase(was->out, now.out);
    }
    // For example, 3000 more bytes received over 2 seconds gives a down rate of 1500 bytes per
    // second.
    return {static_cast<double>(in) / seconds, static_cast<double>(out) / seconds};
}

} // namespace NetCounters
