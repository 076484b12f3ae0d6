// SPDX-License-Identifier: MIT
#include "Engine/Tree/Format.hpp"

#include <array>
#include <charconv>

namespace Format {

// 400 chars fit the 309 integer digits of the largest double plus the few decimals asked for here.
std::string fixed(double value, int decimals) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

// Traces: 1536 gives 1.5 and "1.5 KB". 1048576 divides to 1024, moves on to MB and gives "1.0 MB".
// 1048575 stays at 1023.999 KB, because the loop tests before rounding, and prints "1024.0 KB".
std::string bytes(std::int64_t count) {
    if (count < 1) return "0 B";
    if (count < 1024) return std::to_string(count) + " B";
    static constexpr std::array<const char*, 5> units{"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(count) / 1024.0;
    std::size_t unit = 0;
    // Stops at PB, so larger counts print as thousands of PB.
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    return fixed(value, 1) + " " + units[unit];
}

std::string rate(double bytesPerSecond) {
    // Negative rates, and NaN (which fails the comparison), both show as 0 B/s.
    double value = bytesPerSecond > 0 ? bytesPerSecond : 0;
    if (value < 1024.0) return fixed(value, 0) + " B/s";
    value /= 1024.0;
    const char* unit = "KB/s";
    // Example: 2560 divides to 2.5 and gives "2.5 KB/s". Nothing goes above GB/s.
    if (value >= 1024.0) {
        value /= 1024.0;
        unit = "MB/s";
        if (value >= 1024.0) {
            value /= 1024.0;
            unit = "GB/s";
        }
    }
    return fixed(value, 1) + " " + unit;
}

} // namespace Format
