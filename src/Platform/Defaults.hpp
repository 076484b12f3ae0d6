// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Store/DefaultsStore.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// User defaults kept in one JSON file ($XDG_CONFIG_HOME/Ostrel/defaults.json), read
// once and written whole and atomically after each change. Writes happen on a thread of
// the store's own, so a caller on the main thread never waits for the disk; changes
// made in quick succession are written once. A missing or unreadable file reads as
// empty; an unreadable one is kept aside as "defaults.json.bad" before the first write,
// so nothing in it is lost. Thread-safe.
class Defaults final : public DefaultsStore {
public:
    explicit Defaults(std::string filePath);
    ~Defaults() override; // writes what is pending

    // The application's store, at the file above (located when first used).
    static Defaults& standard();
    static std::string standardPath();

    std::optional<Value> value(const std::string& key) const override;
    void setValue(const std::string& key, const Value& value) override;
    void removeValue(const std::string& key) override;

    const std::string& filePath() const { return filePath_; }

    // Returns once every change made so far is on disk (or its write has failed).
    void flush();

private:
    void scheduleSave(); // with mutex_ held
    void writerLoop();
    std::string render() const; // with mutex_ held

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::string> foreign_; // entries of other types, written back as read
    bool fileWasUnreadable_ = false;
    std::uint64_t changes_ = 0; // grows with every change
    std::uint64_t written_ = 0; // the change count last written
    bool stopping_ = false;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::thread writer_;
};
