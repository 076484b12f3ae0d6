// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

// Which threads of a walk are inside a file-system call that may wait for the disk, so
// that the walk's pool can run spare threads while they wait (ScanPool). Each pool thread
// attaches a counter of its own; calls on threads without one are not counted.
//
// A counter is written only by its thread and read by the pool's watcher: it is odd while
// the thread is inside a call, and a watcher that reads the same odd value twice, some time
// apart, knows the thread has been in one call all that time (whether it waits there or
// computes, ThreadState tells).
namespace DiskCalls {

using Counter = std::atomic<std::uint32_t>;

inline thread_local Counter* tCounter = nullptr;

// The calling thread's counter from now on; null detaches it.
inline void attach(Counter* counter) {
    tCounter = counter;
}

// Marks one call for its lifetime. Costs two plain stores on the thread's own counter.
class Mark {
public:
    Mark()
        : counter_(tCounter) {
        if (counter_) step();
    }
    ~Mark() {
        if (counter_) step();
    }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

private:
    void step() {
        counter_->store(counter_->load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    Counter* counter_;
};

} // namespace DiskCalls
