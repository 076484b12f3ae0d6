// SPDX-License-Identifier: MIT
#include "Engine/Tree/Theme.hpp"

#include "Engine/System/Utf8.hpp"

#include <cstdlib>

namespace Theme {

std::size_t folderPaletteIndex(std::string_view name) {
    std::int64_t sum = 0;
    // Example: "ab" sums 97 + 98 = 195, and 195 % 15 = 0, the first blue.
    Utf8::forEachScalar(name, [&](char32_t scalar) { sum += static_cast<std::int64_t>(scalar); });
    return static_cast<std::size_t>(std::llabs(sum) %
                                    static_cast<std::int64_t>(folderPalette.size()));
}

} // namespace Theme
