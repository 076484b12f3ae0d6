// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// The threads of one scan. Each thread keeps a stack of jobs: it pushes the jobs it makes
// there and takes the newest (the walk goes depth first, and the thread's stack mostly
// stays its own, so its lock is rarely contended). A thread whose stack is empty takes the
// oldest job of the stack whose oldest job has the lowest priority: idle threads help
// with the earliest unfinished top-level entry first. Jobs pushed from outside the pool
// go to one more stack that only thieves take from.
//
// Threads are started as jobs arrive, up to `maxThreads`, and are joined by stop() or
// the destructor: none outlives the pool. `run(job, workerIndex)` runs on a pool thread
// with workerIndex below maxThreads; outsideIndex() names the outside stack and caller.
//
// Each stack is guarded by its own mutex; the thread list by threadsMutex_.
template <class Job, class Run> class ScanPool {
public:
    ScanPool(unsigned maxThreads, Run run)
        : maxThreads_(std::max(1u, maxThreads))
        , run_(std::move(run))
        , stacks_(std::make_unique<Stack[]>(maxThreads_ + 1)) {}
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;
    ~ScanPool() { stop(); }

    unsigned maxThreads() const { return maxThreads_; }
    unsigned outsideIndex() const { return maxThreads_; }

    // Queues jobs made by pool thread `from` (or outsideIndex()) on its stack; the last
    // of them is taken first by that thread.
    template <class It, class PriorityOf>
    void pushAll(unsigned from, It first, It last, PriorityOf priorityOf) {
        if (first == last) return;
        std::size_t count = 0;
        {
            Stack& stack = stacks_[from];
            std::lock_guard lock(stack.mutex);
            for (; first != last; ++first, ++count)
                stack.entries.push_back(Entry{priorityOf(*first), std::move(*first)});
            stack.bottom.store(stack.entries.front().priority);
        }
        wake(count);
    }
    void push(unsigned from, std::uint32_t priority, Job job) {
        pushAll(from, &job, &job + 1, [priority](const Job&) { return priority; });
    }

    // Runs one queued job on the calling thread as `workerIndex`; false when none is
    // queued. For a caller whose pool could start no thread.
    bool runOne(unsigned workerIndex) {
        Job job;
        if (!take(workerIndex, job)) return false;
        run_(job, workerIndex);
        return true;
    }

    std::size_t threadCount() const { return threadCount_.load(); }

    // Lets the threads finish every job, then joins them.
    void stop() {
        stopping_.store(true);
        signal_.fetch_add(1);
        signal_.notify_all();
        std::lock_guard lock(threadsMutex_);
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }

private:
    struct Entry {
        std::uint32_t priority;
        Job job;
    };
    struct alignas(64) Stack {
        std::mutex mutex;
        std::deque<Entry> entries;                 // oldest first
        std::atomic<std::uint32_t> bottom{kEmpty}; // priority of the oldest, for thieves
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    void wake(std::size_t count) {
        const std::size_t idle = idle_.load();
        if (idle > 0) {
            signal_.fetch_add(1);
            if (count == 1)
                signal_.notify_one();
            else
                signal_.notify_all();
        }
        if (count > idle) spawn(count - idle);
    }

    void spawn(std::size_t wanted) {
        if (threadCount_.load() >= maxThreads_) return;
        std::lock_guard lock(threadsMutex_);
        if (stopping_.load()) return;
        for (; wanted > 0 && threads_.size() < maxThreads_; --wanted) {
            try {
                const auto index = static_cast<unsigned>(threads_.size());
                threads_.emplace_back([this, index] { loop(index); });
                threadCount_.store(threads_.size());
            } catch (const std::system_error&) {
                return; // the jobs wait for the threads there are, or for runOne
            }
        }
    }

    bool popOwn(unsigned index, Job& job) {
        Stack& stack = stacks_[index];
        if (stack.bottom.load(std::memory_order_relaxed) == kEmpty) return false;
        std::lock_guard lock(stack.mutex);
        if (stack.entries.empty()) return false;
        job = std::move(stack.entries.back().job);
        stack.entries.pop_back();
        if (stack.entries.empty()) stack.bottom.store(kEmpty);
        return true;
    }

    bool steal(unsigned index, Job& job) {
        for (;;) {
            unsigned victim = index;
            std::uint32_t best = kEmpty;
            for (unsigned i = 0; i <= maxThreads_; ++i) {
                const std::uint32_t priority = stacks_[i].bottom.load();
                if (i != index && priority < best) {
                    best = priority;
                    victim = i;
                }
            }
            if (best == kEmpty) return false;
            Stack& stack = stacks_[victim];
            std::lock_guard lock(stack.mutex);
            if (stack.entries.empty()) continue;
            job = std::move(stack.entries.front().job);
            stack.entries.pop_front();
            stack.bottom.store(stack.entries.empty() ? kEmpty : stack.entries.front().priority);
            return true;
        }
    }

    bool take(unsigned index, Job& job) { return popOwn(index, job) || steal(index, job); }

    bool anyQueued() const {
        for (unsigned i = 0; i <= maxThreads_; ++i)
            if (stacks_[i].bottom.load() != kEmpty) return true;
        return false;
    }

    void loop(unsigned index) {
        Job job;
        for (;;) {
            if (take(index, job)) {
                run_(job, index);
                continue;
            }
            const std::uint32_t seen = signal_.load();
            idle_.fetch_add(1);
            if (anyQueued()) {
                idle_.fetch_sub(1);
                continue;
            }
            if (stopping_.load()) {
                idle_.fetch_sub(1);
                return;
            }
            signal_.wait(seen);
            idle_.fetch_sub(1);
        }
    }

    const unsigned maxThreads_;
    Run run_;
    std::unique_ptr<Stack[]> stacks_;
    std::atomic<std::uint32_t> signal_{0}; // bumped when idle threads should look again
    std::atomic<std::size_t> idle_{0};
    std::atomic<std::size_t> threadCount_{0};
    std::atomic<bool> stopping_{false};
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};
