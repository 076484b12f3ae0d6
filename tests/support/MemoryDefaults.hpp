// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Store/DefaultsStore.hpp"

#include <map>
#include <mutex>

// Defaults held in memory, for tests.
class MemoryDefaults final : public DefaultsStore {
public:
    // The lookup runs under the lock and returns a copy; an unknown key gives nullopt.
    std::optional<Value> value(const std::string& key) const override {
        std::lock_guard lock(mutex_);
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    void setValue(const std::string& key, const Value& value) override {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        // writes_ counts every call, including one that stores an equal value or removes an absent
        // key.
        ++writes_;
    }
    void removeValue(const std::string& key) override {
        std::lock_guard lock(mutex_);
        values_.erase(key);
        ++writes_;
    }
    // Reads problem without the lock, so it must be set before other threads use the store.
    std::optional<LoadProblem> loadProblem() const override { return problem; }
    int writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

    // What loadProblem() tells; set before the store is used.
    std::optional<LoadProblem> problem;

private:
    // Mutable so the const readers can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    int writes_ = 0;
};
