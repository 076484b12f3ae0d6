// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The user-defaults store the engines read and write ("ostrel.*" keys). Values keep
// their type. Implementations are thread-safe; the application's is Platform/Defaults.
class DefaultsStore {
public:
    // Opaque bytes, kept apart from text.
    struct Data {
        std::string bytes;
        friend bool operator==(const Data&, const Data&) = default;
    };
    using StringList = std::vector<std::string>;
    using Value = std::variant<bool, double, std::string, StringList, Data>;

    virtual ~DefaultsStore() = default;

    virtual std::optional<Value> value(const std::string& key) const = 0;
    virtual void setValue(const std::string& key, const Value& value) = 0;
    virtual void removeValue(const std::string& key) = 0;

    // Typed readings: absent when the key is missing or holds another type.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<StringList> stringList(const std::string& key) const;
    std::optional<Data> data(const std::string& key) const;
    // The store's Boolean reading: a Boolean as is, a number as "not 0", a text as true
    // when it starts with Y, y, T, t or a digit 1-9; false when missing.
    bool boolean(const std::string& key) const;
};
