// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <sys/types.h>

// Whether a thread of this process sleeps in the kernel (waiting for the disk, a lock or a
// timer) or can compute (running, or ready and waiting for a processor), from the state
// the kernel shows in /proc. The walk's watcher (ScanPool) tells by it a thread that waits
// for the disk from one that other work keeps from a processor, which looks alike from
// outside: both stay inside one call.
//
// One instance follows one thread and is used by one thread at a time; it keeps the
// thread's state file open until it follows another or goes.
class ThreadState {
public:
    ThreadState() = default;
    ~ThreadState();
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    // The calling thread's id, to follow it from another thread.
    static pid_t currentId();

    // Follows the thread `id` of this process from now on.
    void follow(pid_t id);
    pid_t followed() const { return id_; }

    // True while the thread sleeps, false while it runs or is ready to; nothing when the
    // state cannot be read (no /proc, the thread gone, none followed).
    std::optional<bool> isAsleep();

private:
    pid_t id_ = 0;
    int fd_ = -1;
};
