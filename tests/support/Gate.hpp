// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// A stall for test workers: each pass() waits until the test opens the gate, as a read
// stuck on a hung file system would. Counts who arrived and who got through. Share it by
// shared_ptr with work that may outlive the test's scope. Any thread.
class Gate {
public:
    // Waits until open, or until `limit` passed (a test of a fault that would wait for
    // ever then ends, failing, instead of hanging).
    void pass(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait_for(lock, limit, [this] { return open_; });
        ++left_;
        changed_.notify_all();
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int arrived() const {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    int left() const {
        std::lock_guard lock(mutex_);
        return left_;
    }
    // Blocks until every worker that arrived has left, at most `limit`.
    bool waitUntilEmpty(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return left_ == arrived_; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int arrived_ = 0;
    int left_ = 0;
};
