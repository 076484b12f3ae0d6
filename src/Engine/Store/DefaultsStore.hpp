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

    // Stored defaults that could not be used at start; the session runs on defaults and
    // tells the user once. `keptUnread`: the file exists but could not be read (its
    // owner or mode, an I/O error, or, with `notAFile`, something other than a regular
    // file stands there: a FIFO, a folder, a device); it is never replaced, and changes
    // live in memory only. Otherwise it was read but held no usable defaults (not JSON,
    // nested too deep, far too large); it is kept as `path` + ".bad" when the first
    // change is written.
    struct LoadProblem {
        bool keptUnread = false;
        std::string path;
        bool notAFile = false;
    };

    virtual ~DefaultsStore() = default;

    virtual std::optional<LoadProblem> loadProblem() const { return std::nullopt; }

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
