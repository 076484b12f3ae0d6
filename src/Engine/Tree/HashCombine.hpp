// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

// Mixes the hashes of several fields into one seed (boost's mixing constant).
template <typename... Ts> void hashCombine(std::size_t& seed, const Ts&... values) {
    ((seed ^= std::hash<Ts>{}(values) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
}

// Declares std::hash for a record over the listed members.
#define MERVANE_HASH_FIELDS(Type, ...)                                                             \
    template <> struct std::hash<Type> {                                                           \
        std::size_t operator()(const Type& v) const noexcept {                                     \
            std::size_t seed = 0;                                                                  \
            [&](const auto&... fields) { hashCombine(seed, fields...); }(__VA_ARGS__);             \
            return seed;                                                                           \
        }                                                                                          \
    }
