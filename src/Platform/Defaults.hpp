// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/DefaultsStore.hpp"

#include <map>
#include <mutex>
#include <string>

// User defaults kept in one JSON file ($XDG_CONFIG_HOME/Ostrel/defaults.json), read
// once and written whole and atomically after each change. A missing or unreadable
// file reads as empty; an unreadable one is kept aside as "defaults.json.bad" before
// the first write, so nothing in it is lost. Thread-safe.
class Defaults final : public DefaultsStore {
public:
    explicit Defaults(std::string filePath);

    // The application's store, at the file above (located when first used).
    static Defaults& standard();
    static std::string standardPath();

    std::optional<Value> value(const std::string& key) const override;
    void setValue(const std::string& key, const Value& value) override;
    void removeValue(const std::string& key) override;

    const std::string& filePath() const { return filePath_; }

private:
    void save(); // with mutex_ held

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::string> foreign_; // entries of other types, written back as read
    bool fileWasUnreadable_ = false;
};
