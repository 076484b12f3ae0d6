// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>

// One scan's cancellation: set by the session on the main thread, read by the scanning
// thread. `value` only ever goes from false to true; both sides hold `lock`.
class CancelFlag {
public:
    void set() {
        std::lock_guard guard(lock_);
        value_ = true;
    }
    bool value() const {
        std::lock_guard guard(lock_);
        return value_;
    }

private:
    mutable std::mutex lock_;
    bool value_ = false;
};
