// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// The threads of one scan: a queue of jobs ordered by priority (lower first) and, among
// equal priorities, last in first out, so that the walk goes depth first inside the
// earliest unfinished top-level entry. Threads are started as jobs arrive, up to
// `maxThreads`, and are joined by stop() or the destructor: none outlives the pool.
// `run(job, workerIndex)` is called on a pool thread; workerIndex is below maxThreads.
//
// The queue and the thread list belong to the pool and are guarded by mutex_.
template <class Job, class Run> class ScanPool {
public:
    ScanPool(unsigned maxThreads, Run run)
        : maxThreads_(std::max(1u, maxThreads))
        , run_(std::move(run)) {}
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;
    ~ScanPool() { stop(); }

    unsigned maxThreads() const { return maxThreads_; }

    void push(std::uint32_t priority, Job job) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(Entry{priority, ++sequence_, std::move(job)});
            std::push_heap(queue_.begin(), queue_.end(), later);
            if (idle_ > 0)
                wake = true;
            else if (threads_.size() < maxThreads_)
                spawnLocked();
        }
        if (wake) wakeup_.notify_one();
    }

    // Runs one queued job on the calling thread, as worker `workerIndex`; false when the
    // queue is empty. For a caller whose pool could start no thread.
    bool runOne(unsigned workerIndex) {
        std::unique_lock lock(mutex_);
        if (queue_.empty()) return false;
        Job job = popLocked();
        lock.unlock();
        run_(job, workerIndex);
        return true;
    }

    std::size_t threadCount() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

    // Lets the threads finish the queue, then joins them.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wakeup_.notify_all();
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }

private:
    struct Entry {
        std::uint32_t priority;
        std::uint64_t sequence;
        Job job;
    };
    // Heap order: the entry that runs first is the greatest.
    static bool later(const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.sequence < b.sequence;
    }

    Job popLocked() {
        std::pop_heap(queue_.begin(), queue_.end(), later);
        Job job = std::move(queue_.back().job);
        queue_.pop_back();
        return job;
    }

    void spawnLocked() {
        try {
            const auto index = static_cast<unsigned>(threads_.size());
            threads_.emplace_back([this, index] { loop(index); });
        } catch (const std::system_error&) {
            // No thread: the jobs wait for the existing threads, or for runOne.
        }
    }

    void loop(unsigned index) {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wakeup_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            --idle_;
            if (queue_.empty()) return;
            Job job = popLocked();
            lock.unlock();
            run_(job, index);
            lock.lock();
        }
    }

    const unsigned maxThreads_;
    Run run_;
    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::vector<Entry> queue_;
    std::vector<std::thread> threads_;
    std::uint64_t sequence_ = 0;
    unsigned idle_ = 0;
    bool stopping_ = false;
};
