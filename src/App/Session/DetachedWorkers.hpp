// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// A small queue of jobs run on threads of its own that nobody ever joins, so an owner
// that goes (the application quitting) never waits for a job stuck in the kernel or in
// a library. At most `capacity` jobs wait; pushing into a full queue drops the oldest
// waiting job. Workers take the newest waiting job first. At most `maxThreads` threads
// run; each starts when work comes and ends when nothing waits.
//
// A job must own what it touches (copies, shared pointers): it may run on after its
// owner is gone, and reaches the owner only through a MainThreadPost. The owner's
// thread calls every method; the queue has one lock, held only to hand jobs over.
class DetachedWorkers {
public:
    DetachedWorkers(std::size_t capacity, int maxThreads, bool lowPriority = false);
    ~DetachedWorkers(); // close()
    DetachedWorkers(const DetachedWorkers&) = delete;
    DetachedWorkers& operator=(const DetachedWorkers&) = delete;

    // Queues `job`; how many jobs it pushed out: 1 when the queue was full (the oldest
    // waiting one) or closed (`job` itself), else 0.
    std::size_t push(std::function<void()> job);
    // Queues `jobs` in their order as one batch before any worker takes one: the last
    // ones run first, and of a batch larger than the queue only the last ones stay.
    std::size_t push(std::vector<std::function<void()>> jobs);
    // Drops every waiting job, returning how many; jobs under way go on.
    std::size_t clear();
    // clear(), and refuses later pushes. Never waits.
    void close();

    std::size_t waiting() const;
    int running() const;
    // Threads of every queue in the process that have not ended, abandoned ones included:
    // the process's exit must not tear down libraries under them.
    static int liveThreads();

private:
    struct State;
    static void work(const std::shared_ptr<State>& state);
    void startThread();

    std::shared_ptr<State> state_;
};
