// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <sys/types.h>

// Which threads of a walk are inside a file-system call that may wait for the disk, so
// that the walk's pool can run spare threads while they wait (ScanPool). Each pool thread
// attaches a counter of its own; calls on threads without one are not counted.
//
// A counter is written only by its thread and read by the pool's watcher: it is odd while
// the thread is inside a call, and a watcher that reads the same odd value twice, some time
// apart, knows the thread has been in one call all that time (whether it waits there or
// computes, DiskWaits tells).
namespace DiskCalls {

using Counter = std::atomic<std::uint32_t>;

// A pool thread's counter and id, on a cache line of its own: the thread writes the counter
// at every call.
struct alignas(64) Slot {
    Counter counter{0};
    std::atomic<pid_t> thread{0}; // its id (gettid), for what the kernel tells of it
};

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
