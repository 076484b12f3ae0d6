// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The only texts for byte counts and transfer rates. Pure, any thread; "." is the
// decimal point whatever the locale.
namespace Format {

// "0 B" below 1; "512 B" below 1024; else one decimal in steps of 1024 from KB to PB.
std::string bytes(std::int64_t count);
// "512 B/s" below 1024; else one decimal in KB/s, MB/s or GB/s.
std::string rate(double bytesPerSecond);
// `value` with `decimals` digits after ".", rounded as printf rounds;
// locale-independent.
std::string fixed(double value, int decimals);

} // namespace Format
