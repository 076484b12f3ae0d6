// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Bytes received and sent per network interface, from /proc/net/dev, and the rates
// between two readings. Any thread; no state.
namespace NetCounters {

struct Interface {
    std::string name;
    std::uint64_t in = 0;  // bytes received since the interface came up
    std::uint64_t out = 0; // bytes sent
    friend bool operator==(const Interface&, const Interface&) = default;
};
using Table = std::vector<Interface>; // in the file's order, each name once

struct Rates {
    double down = 0; // bytes per second
    double up = 0;
    friend bool operator==(const Rates&, const Rates&) = default;
};

// Every "name: rx_bytes ... tx_bytes ..." row of /proc/net/dev (the two header lines and
// unreadable rows are skipped).
Table parseNetDev(std::string_view text);

// Whether an interface's traffic counts: it is up (IFF_UP in <sysRoot>/class/net/<name>/flags)
// and backed by a device. Loopback, bridges, veth, tun, wg and ifb are virtual: what they
// carry also crosses a device, or never leaves the machine.
bool isCounted(const std::string& sysRoot, const std::string& name);

// The rows of the counted interfaces; nothing when /proc/net/dev cannot be read.
std::optional<Table> read(const std::string& procRoot, const std::string& sysRoot);

// Traffic between two readings `seconds` apart, over the interfaces found in both. An
// interface new in `after` adds nothing yet, and a counter that went back (the interface
// was reset or came up again) adds 0 rather than wrapping.
Rates rates(const Table& before, const Table& after, double seconds);

} // namespace NetCounters
