// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Monitor/PulseSnapshot.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

// Measures the machine for the live monitor. Its one state is the process-wide sampler
// behind sample(); the parsers are pure.
namespace PulseEngine {

// One sample of the real machine by the process-wide PulseSampler (see there): any
// thread, samples from several threads run one after another. The sampler's previous
// reading outlives every caller, so a sample after a pause measures over the whole pause.
PulseSnapshot sample();

struct NetSums {
    std::uint64_t inBytes = 0;
    std::uint64_t outBytes = 0;
    friend bool operator==(const NetSums&, const NetSums&) = default;
};

// Received and sent bytes in the text of BSD `netstat -ib`: the first line is the header;
// rows of fewer than 10 fields, down interfaces (a "*" in the name), lo0, utun*, awdl* and
// llw* are skipped; Ibytes and Obytes are fields 6 and 9 of a 10-field row (no address),
// 7 and 10 of a longer one. An interface listed on several rows (its link row and one per
// address) counts once, with its largest counters.
NetSums parseNetstat(std::string_view text);

// One line of `ps -axo pid=,pcpu=,pmem=,rss=,comm=`: nothing for a blank line, a header
// ("pid" in any case), fewer than five fields or an unreadable number. The name is the
// last path component of the command, its blanks kept single; rss comes in KiB.
std::optional<PulseProcess> parsePsLine(std::string_view line);

} // namespace PulseEngine
