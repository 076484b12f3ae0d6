// SPDX-License-Identifier: MIT
#include "Engine/Store/DefaultsStore.hpp"

namespace {

// Yields the value only when its variant holds exactly T; a missing key and a value of any other
// alternative both give nullopt, with no conversion between types (a stored double is never read
// as a string).
template <typename T> std::optional<T> as(const std::optional<DefaultsStore::Value>& value) {
    if (value)
        if (const T* v = std::get_if<T>(&*value)) return *v;
    return std::nullopt;
}

} // namespace

std::optional<std::string> DefaultsStore::string(const std::string& key) const {
    return as<std::string>(value(key));
}

std::optional<DefaultsStore::StringList> DefaultsStore::stringList(const std::string& key) const {
    return as<StringList>(value(key));
}

std::optional<DefaultsStore::Data> DefaultsStore::data(const std::string& key) const {
    return as<Data>(value(key));
}

bool DefaultsStore::boolean(const std::string& key) const {
    const auto stored = value(key);
    if (!stored) return false;
    if (const bool* b = std::get_if<bool>(&*stored)) return *b;
    if (const double* d = std::get_if<double>(&*stored)) return *d != 0;
    if (const std::string* s = std::get_if<std::string>(&*stored)) {
        // Skips spaces, tabs and line feeds, then one sign, then all leading zeros, and judges by
        // the next character: " -007" is true from '7', "000" or "-" is false because nothing is
        // left, "yes" is true and "no" is false.
        std::size_t i = 0;
        while (i < s->size() && ((*s)[i] == ' ' || (*s)[i] == '\t' || (*s)[i] == '\n'))
            ++i;
        if (i < s->size() && ((*s)[i] == '+' || (*s)[i] == '-')) ++i;
        while (i < s->size() && (*s)[i] == '0')
            ++i;
        if (i >= s->size()) return false;
        const char c = (*s)[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}
