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
// made in quick succession are written once. A missing file reads as empty. A file
// that exists but cannot be read, or something other than a regular file in its place
// (a FIFO is refused without waiting for a writer), reads as empty and is never written
// over: changes then stay in memory. One that reads but holds no usable defaults (not a
// JSON object, nested deeper than kMaxNesting, larger than kMaxBytes) reads as empty and
// is kept aside as "defaults.json.bad" before the first write, so nothing in it is lost;
// copies kept aside earlier move on to ".bad.1", ".bad.2", ... (the newest is always
// ".bad"), and of kKeptAsideLimit copies the oldest goes. loadProblem() tells either
// case. Thread-safe.
class Defaults final : public DefaultsStore {
public:
    // Far above what the application stores (a few kilobytes).
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr int kMaxNesting = 64;
    // The most unusable files kept aside, the newest included.
    static constexpr int kKeptAsideLimit = 5;

    explicit Defaults(std::string filePath);
    ~Defaults() override; // writes what is pending

    // The application's store, at the file above (located when first used).
    static Defaults& standard();
    static std::string standardPath();

    std::optional<Value> value(const std::string& key) const override;
    void setValue(const std::string& key, const Value& value) override;
    void removeValue(const std::string& key) override;
    std::optional<LoadProblem> loadProblem() const override { return loadProblem_; }

    const std::string& filePath() const { return filePath_; }

    // Returns once every change made so far is on disk (or its write has failed).
    void flush();

private:
    // Renames `file` to its ".bad" name, moving earlier copies on; false when something
    // would be replaced or could not be moved (then `file` may still be in its place).
    static bool keepAsideCopy(const std::string& file);
    void load();         // before the writer starts
    void scheduleSave(); // with mutex_ held
    void writerLoop();
    std::string render() const; // with mutex_ held

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::string> foreign_; // entries of other types, written back as read
    std::optional<LoadProblem> loadProblem_;     // set once, before the writer runs
    bool keepAside_ = false;                     // the bad file still to be moved aside
    std::uint64_t changes_ = 0;                  // grows with every change
    std::uint64_t written_ = 0;                  // the change count last written
    bool stopping_ = false;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::thread writer_;
};
