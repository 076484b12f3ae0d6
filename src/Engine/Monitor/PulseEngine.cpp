// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PulseEngine.hpp"

#include "Engine/Monitor/ProcFiles.hpp"
#include "Engine/Monitor/PulseSampler.hpp"
#include "Engine/System/DfOutput.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace PulseEngine {

namespace {

// A leading "+" is dropped, but a lone "+" is kept so that it fails to parse.
std::optional<std::uint64_t> unsignedField(std::string_view piece) {
    if (piece.size() > 1 && piece.front() == '+') piece.remove_prefix(1);
    return ProcFiles::unsignedNumber(piece);
}

std::optional<double> finiteField(std::string_view piece) {
    // The "+" is kept when a "-" follows it, so "+-1" fails instead of reading as -1. NaN and
    // infinities parse successfully but are refused by the isfinite check.
    if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-') piece.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Names containing "*" are down interfaces. The others are the loopback, tunnel and direct-link
// interfaces listed in the header.
bool isSkippedInterface(std::string_view name) {
    return name.find('*') != name.npos || name == "lo0" || name.starts_with("utun") ||
           name.starts_with("awdl") || name.starts_with("llw");
}

// Unlike ProcessTable's helper, a lone "/" is returned as "/" rather than "". Example:
// "/usr/bin/top" gives "top".
std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == path.npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// The sum stops at the largest uint64_t value instead of wrapping around to a small number.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

} // namespace

PulseSnapshot sample() {
    // Never destroyed: a pool thread may still be sampling while statics are torn down.
    static PulseSampler& sampler = *new PulseSampler;
    return sampler.sample();
}

NetSums parseNetstat(std::string_view text) {
    const auto lines = DfOutput::lines(text);
    struct Row {
        std::string_view name;
        NetSums sums;
    };
    std::vector<Row> rows;
    // Starting at 1 skips the header line.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = DfOutput::pieces(lines[i]);
        if (fields.size() < 10 || isSkippedInterface(fields[0])) continue;
        const std::size_t inField = fields.size() == 10 ? 5 : 6;
        const auto in = unsignedField(fields[inField]);
        const auto out = unsignedField(fields[inField + 3]);
        if (!in || !out) continue;
        // Rows hold views into `text`, which outlives them within this call. A linear search is
        // used to find a repeated interface name.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const Row& r) { return r.name == fields[0]; });
        if (row == rows.end()) {
            rows.push_back({fields[0], {*in, *out}});
        } else {
            // Example: a link row showing 500 received bytes and an address row showing 480 keep
            // 500, not 980.
            row->sums.inBytes = std::max(row->sums.inBytes, *in);
            row->sums.outBytes = std::max(row->sums.outBytes, *out);
        }
    }
    NetSums sums;
    for (const Row& row : rows) {
        // The per-interface maximums are summed into the totals, saturating at the largest
        // uint64_t value.
        sums.inBytes = saturatingAdd(sums.inBytes, row.sums.inBytes);
        sums.outBytes = saturatingAdd(sums.outBytes, row.sums.outBytes);
    }
    return sums;
}

std::optional<PulseProcess> parsePsLine(std::string_view line) {
    // Only blanks and tabs are trimmed from either end.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty()) return std::nullopt;
    // A line whose first three letters are "pid", in any case, is taken as a header and skipped.
    if (line.size() >= 3 && std::tolower(static_cast<unsigned char>(line[0])) == 'p' &&
        std::tolower(static_cast<unsigned char>(line[1])) == 'i' &&
        std::tolower(static_cast<unsigned char>(line[2])) == 'd')
        return std::nullopt;
    const auto fields = DfOutput::pieces(line);
    if (fields.size() < 5) return std::nullopt;
    const auto pid = DfOutput::wholeNumber(fields[0]);
    const auto cpu = finiteField(fields[1]);
    const auto mem = finiteField(fields[2]);
    const auto rss = DfOutput::kilobytes(fields[3]);
    if (!pid || !cpu || !mem || !rss) return std::nullopt;
    // Fields from the fifth on are rejoined with single blanks, so a command containing spaces
    // stays whole. Example: "/opt/tool/my   app" becomes "/opt/tool/my app".
    std::string command(fields[4]);
    for (std::size_t i = 5; i < fields.size(); ++i)
        command.append(" ").append(fields[i]);
    // Only the last path component becomes the name; in the example above, "my app".
    return PulseProcess{*pid, *cpu, *mem, *rss, std::string(lastPathComponent(command))};
}

} // namespace PulseEngine
