// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/DiskCalls.hpp"
#include "Engine/Scan/DiskWaits.hpp"
#include "Engine/Scan/ThreadState.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <linux/futex.h>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The threads of one scan. Each thread keeps a stack of jobs: it pushes the jobs it makes
// there and takes the newest (the walk goes depth first, and the thread's stack mostly
// stays its own, so its lock is rarely contended). A thread whose stack is empty takes the
// oldest job of the stack whose oldest job has the lowest priority: idle threads help
// with the earliest unfinished top-level entry first. Jobs pushed from outside the pool
// go to one more stack that only thieves take from. A thread that finds no job spins a
// little (a warm walk soon has more) before it sleeps until one is pushed.
//
// At most `cores` threads run jobs at once, except while some of them wait for the disk
// inside a marked call (DiskCalls): then spare threads run in their place, up to
// `maxThreads` in all. A watcher thread looks for such threads now and then and sets the
// allowance (DiskWaits): a cold cache soon runs all `maxThreads`, a warm walk no spare,
// on a busy machine either. Threads over the allowance leave between two jobs.
//
// Threads are started as jobs arrive or spares are let in, up to `maxThreads`: the first by
// the first pusher, the others by the watcher, so that no thread of the walk spends its time
// starting threads. They are joined, with the watcher, by stop() or the destructor: none
// outlives the pool.
//
// `run(job, workerIndex)` runs on a pool thread with workerIndex below maxThreads;
// outsideIndex() names the outside stack and caller.
//
// Each stack is guarded by its own mutex; the thread list by threadsMutex_. The counts
// (running_, waiting_, sleeping_, allowance_, spawnTarget_) are atomics; what the watcher
// saw is its own (DiskWaits).
template <class Job, class Run> class ScanPool {
public:
    ScanPool(unsigned cores, unsigned maxThreads, Run run)
        : cores_(std::max(1u, cores))
        , maxThreads_(std::max(cores_, maxThreads))
        , run_(std::move(run))
        , stacks_(std::make_unique<Stack[]>(maxThreads_ + 1))
        , calls_(std::make_unique<DiskCalls::Slot[]>(maxThreads_))
        , allowance_(cores_) {}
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
            // Threads looking for work read it: written only when it changes.
            const std::uint32_t bottom = stack.entries.front().priority;
            if (stack.bottom.load(std::memory_order_relaxed) != bottom) stack.bottom.store(bottom);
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
    // Threads that may run jobs now: `cores`, and spares for those found waiting.
    std::size_t allowance() const { return allowance_.load(); }

    // Lets the threads finish every job, then joins them.
    void stop() {
        stopping_.store(true);
        signal_.fetch_add(1);
        wakeSleepers(INT32_MAX);
        { std::lock_guard lock(watchMutex_); }
        watchWake_.notify_all();
        // No thread starts once stopping_ is set; the threads are joined outside the lock,
        // which a thread may still be waiting for.
        std::vector<std::thread> threads;
        std::thread watcher;
        {
            std::lock_guard lock(threadsMutex_);
            threads.swap(threads_);
            watcher.swap(watcher_);
        }
        if (watcher.joinable()) watcher.join();
        for (std::thread& thread : threads)
            thread.join();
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
    // How long a thread that found no job looks again before it sleeps: about the length of
    // a warm job, far less than the watcher's first look (DiskWaits).
    static constexpr std::chrono::microseconds kSpin{50};

    void wake(std::size_t count) {
        const std::size_t running = running_.load();
        const std::size_t allowance = allowance_.load();
        if (running >= allowance) return; // the running threads take the jobs
        const std::size_t wanted = std::min(count, allowance - running);
        const std::size_t waiting = waiting_.load();
        // Spinning threads take jobs by themselves; sleepers are woken for the rest.
        const std::size_t sleeping = std::min(waiting, sleeping_.load());
        const std::size_t spinning = waiting - sleeping;
        if (sleeping > 0 && wanted > spinning) {
            signal_.fetch_add(1);
            wakeSleepers(static_cast<int>(std::min(wanted - spinning, sleeping)));
        }
        if (wanted > waiting) startThreads(running + wanted);
    }

    // The pool's threads sleep on signal_, and look again once it moved.
    void sleepUnless(std::uint32_t seen) {
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&signal_), FUTEX_WAIT_PRIVATE, seen,
                  nullptr, nullptr, 0);
    }
    void wakeSleepers(int count) {
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&signal_), FUTEX_WAKE_PRIVATE, count,
                  nullptr, nullptr, 0);
    }
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // Has threads started until `wanted` run or wait for jobs. Starting one takes a
    // millisecond or more on a busy machine, which the walk's threads would spend out of the
    // walk: the first caller starts the watcher and one thread, the watcher the others.
    void startThreads(std::size_t wanted) {
        if (threadCount_.load() >= maxThreads_) return;
        if (hasWatcher_.load()) {
            std::size_t target = spawnTarget_.load();
            while (target < wanted && !spawnTarget_.compare_exchange_weak(target, wanted))
                ;
            if (target < wanted) {
                std::lock_guard lock(watchMutex_);
                watchWake_.notify_one();
            }
            return;
        }
        std::lock_guard lock(threadsMutex_);
        if (stopping_.load()) return;
        spawnLocked(std::min<std::size_t>(wanted, 1)); // the first job need not wait
        if (!watcher_.joinable()) {
            try {
                watcher_ = std::thread([this] { watch(); });
            } catch (const std::system_error&) {
                // no watcher: the callers start every thread, and no spare runs
                spawnLocked(wanted);
                return;
            }
        }
        hasWatcher_.store(true);
        if (wanted > 1) {
            spawnTarget_.store(wanted);
            std::lock_guard watchLock(watchMutex_);
            watchWake_.notify_one();
        }
    }

    // Starts threads, with threadsMutex_ held, until `wanted` run or wait for jobs or none is
    // queued (a new one counts as waiting from the start; those started first may already
    // run).
    void spawnLocked(std::size_t wanted) {
        while (running_.load() + waiting_.load() < wanted && threads_.size() < maxThreads_ &&
               !stopping_.load() && anyQueued()) {
            // Counted first: the thread's stack is looked at as soon as it pushes there.
            const auto index = static_cast<unsigned>(threads_.size());
            threadCount_.store(index + 1);
            waiting_.fetch_add(1);
            try {
                threads_.emplace_back([this, index] { loop(index); });
            } catch (const std::system_error&) {
                waiting_.fetch_sub(1);
                threadCount_.store(index);
                return; // the jobs wait for the threads there are, or for runOne
            }
        }
    }

    // The watcher's part: threads for the jobs queued, up to `wanted` and the allowance.
    void spawnForQueued(std::size_t wanted) {
        std::lock_guard lock(threadsMutex_);
        spawnLocked(std::min(wanted, allowance_.load()));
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

    // The stacks that can hold jobs: those of the threads started, and the outside one.
    template <class F> void forEachStack(F&& f) const {
        const auto started = static_cast<unsigned>(threadCount_.load());
        for (unsigned i = 0; i < started; ++i)
            f(i);
        f(maxThreads_);
    }

    bool steal(unsigned index, Job& job) {
        for (;;) {
            unsigned victim = index;
            std::uint32_t best = kEmpty;
            forEachStack([&](unsigned i) {
                const std::uint32_t priority = stacks_[i].bottom.load();
                if (i != index && priority < best) {
                    best = priority;
                    victim = i;
                }
            });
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

    bool take(unsigned index, Job& job) {
        return popOwn(index, job) || steal(index, job);
    }

    bool anyQueued() const {
        bool queued = false;
        forEachStack([&](unsigned i) { queued = queued || stacks_[i].bottom.load() != kEmpty; });
        return queued;
    }

    // Counts the calling thread among the running ones when the allowance has room.
    bool tryRun() {
        std::size_t running = running_.load();
        while (running < allowance_.load())
            if (running_.compare_exchange_weak(running, running + 1)) return true;
        return false;
    }
    // Stops counting it when more threads run than allowed.
    bool tryLeave() {
        std::size_t running = running_.load();
        while (running > allowance_.load())
            if (running_.compare_exchange_weak(running, running - 1)) return true;
        return false;
    }

    // Waits until a job is queued and the allowance has room, and counts the thread as
    // running instead of waiting; false when the pool stops with nothing queued. A thread
    // that stops running always comes here and looks at the stacks itself, so no queued job
    // is left behind.
    bool enter() {
        for (;;) {
            // While nothing is queued, look again for a moment before sleeping: waking a
            // sleeper costs the pusher a call and the sleeper a switch.
            bool queued = false;
            const auto until = std::chrono::steady_clock::now() + kSpin;
            for (unsigned turn = 1;; ++turn) {
                queued = anyQueued();
                if (queued || stopping_.load()) break;
                if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
                pause();
            }
            if (queued && tryRun()) break;
            // Pushers read sleeping_ after they queue: either they wake this thread, or it
            // sees their jobs here.
            const std::uint32_t seen = signal_.load();
            sleeping_.fetch_add(1);
            queued = anyQueued();
            if (queued && tryRun()) {
                sleeping_.fetch_sub(1);
                break;
            }
            if (!queued && stopping_.load()) {
                sleeping_.fetch_sub(1);
                waiting_.fetch_sub(1);
                return false;
            }
            sleepUnless(seen);
            sleeping_.fetch_sub(1);
        }
        waiting_.fetch_sub(1);
        return true;
    }

    void loop(unsigned index) {
        calls_[index].thread.store(ThreadState::currentId());
        DiskCalls::attach(&calls_[index].counter);
        Job job;
        while (enter()) {
            for (bool first = true;; first = false) {
                if (tryLeave()) {
                    waiting_.fetch_add(1);
                    break;
                }
                if (!take(index, job)) {
                    // Waiting before it stops running: no pusher starts a thread in its place.
                    waiting_.fetch_add(1);
                    running_.fetch_sub(1);
                    break;
                }
                // A pusher that counted this thread as waiting left the other jobs to it.
                if (first && anyQueued()) wake(1);
                run_(job, index);
            }
            // Threads waiting for room look again once the pool stops.
            if (stopping_.load()) {
                signal_.fetch_add(1);
                wakeSleepers(INT32_MAX);
            }
        }
        DiskCalls::attach(nullptr);
    }

    // The watcher: starts the threads the others ask for, and looks at the threads' calls
    // for the allowance.
    void watch() {
        DiskWaits waits(cores_, maxThreads_);
        const auto asked = [this] { return stopping_.load() || spawnTarget_.load() > 0; };
        for (;;) {
            const auto next = std::chrono::steady_clock::now() + waits.nextLook();
            for (;;) {
                {
                    std::unique_lock lock(watchMutex_);
                    if (maxThreads_ == cores_) // no spares to let in: nothing to look for
                        watchWake_.wait(lock, asked);
                    else
                        watchWake_.wait_until(lock, next, asked);
                }
                if (stopping_.load()) return;
                if (const std::size_t wanted = spawnTarget_.exchange(0)) spawnForQueued(wanted);
                if (maxThreads_ > cores_ && std::chrono::steady_clock::now() >= next) break;
            }
            setAllowance(waits.look(calls_.get(), static_cast<unsigned>(threadCount_.load())));
        }
    }

    // Lets spares in while jobs are queued, or has those over the allowance leave.
    void setAllowance(std::size_t allowance) {
        if (allowance_.exchange(allowance) >= allowance) return;
        const std::size_t running = running_.load();
        if (running >= allowance || !anyQueued()) return;
        const std::size_t waiting = waiting_.load();
        const std::size_t sleeping = std::min(waiting, sleeping_.load());
        if (sleeping > 0) {
            signal_.fetch_add(1);
            wakeSleepers(INT32_MAX);
        }
        if (allowance - running > waiting) spawnForQueued(allowance);
    }

    const unsigned cores_;
    const unsigned maxThreads_;
    Run run_;
    std::unique_ptr<Stack[]> stacks_;
    std::unique_ptr<DiskCalls::Slot[]> calls_;
    std::atomic<std::uint32_t> signal_{0}; // bumped when waiting threads should look again
    std::atomic<std::size_t> running_{0};  // threads counted to take and run jobs
    std::atomic<std::size_t> waiting_{0};  // threads started and not running: in enter()
    std::atomic<std::size_t> sleeping_{0}; // of them, asleep on signal_ (or about to be)
    std::atomic<std::size_t> allowance_;   // threads that may run: cores_ and spares
    std::atomic<std::size_t> threadCount_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> hasWatcher_{false};
    std::atomic<std::size_t> spawnTarget_{0}; // threads asked of the watcher; 0: none
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
    std::thread watcher_;
    std::mutex watchMutex_; // with watchWake_, wakes the watcher to start threads or stop
    std::condition_variable watchWake_;
};
