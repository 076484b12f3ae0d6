// SPDX-License-Identifier: MIT
// ScanPool runs as many jobs at once as it has cores, and more only while jobs wait inside a
// marked call, as a walk does when it reads from the disk.
#include "Engine/Scan/ScanPool.hpp"

#include "Engine/Scan/ProcessReads.hpp"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

using Job = std::function<void()>;
struct RunJob {
    void operator()(Job& job, unsigned) const { job(); }
};
using Pool = ScanPool<Job, RunJob>;

// How many jobs run at once, and the most seen.
struct Gauge {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    void enter() {
        const int count = ++now;
        int seen = most.load();
        while (count > seen && !most.compare_exchange_weak(seen, count))
            ;
    }
    void leave() {
        --now;
        ++done;
    }
};

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(1ms);
    return true;
}

// Jobs that compute (here: sleep outside any marked call) never run more than `cores` at once.
void runComputingJobs(Pool& pool, int jobs, int cores) {
    Gauge gauge;
    for (int i = 0; i < jobs; ++i)
        pool.push(pool.outsideIndex(), 1, [&] {
            gauge.enter();
            std::this_thread::sleep_for(2ms);
            gauge.leave();
        });
    ASSERT_TRUE(waitFor([&] { return gauge.done.load() == jobs; }));
    EXPECT_EQ(gauge.most.load(), cores);
}

TEST(ScanPool, SparesRunOnlyWhileJobsWaitInMarkedCalls) {
    constexpr int kCores = 2;
    constexpr int kMax = 8;
    Pool pool(kCores, kMax, RunJob{});
    runComputingJobs(pool, 24, kCores);

    // Jobs that stay inside a marked call until six of them are inside at once: only spares
    // let in for the waiting ones can get there.
    Gauge gauge;
    std::atomic<bool> released{false};
    for (int i = 0; i < kMax + 4; ++i)
        pool.push(pool.outsideIndex(), 1, [&] {
            gauge.enter();
            {
                const DiskCalls::Mark mark;
                waitFor([&] { return released.load() || gauge.now.load() >= 6; });
                released = true;
            }
            gauge.leave();
        });
    ASSERT_TRUE(waitFor([&] { return gauge.done.load() == kMax + 4; }));
    EXPECT_GE(gauge.most.load(), 6);
    EXPECT_LE(gauge.most.load(), kMax);
    EXPECT_LE(pool.threadCount(), static_cast<std::size_t>(kMax));

    // Once nothing waits, the spares leave again.
    ASSERT_TRUE(waitFor([&] { return pool.allowance() == kCores; }));
    runComputingJobs(pool, 24, kCores);
}

// A thread that computes inside a marked call stays in it across the watcher's ticks, as one
// waiting for the disk does, but it is not asleep: on a warm cache, or when other work
// keeps it from a processor, spares would only take processors from the walk.
TEST(ScanPool, NoSparesForThreadsComputingInMarkedCalls) {
    constexpr int kCores = 2;
    ProcessReads reads;
    const auto readBefore = reads.bytes();
    Pool pool(kCores, 8, RunJob{});
    Gauge gauge;
    constexpr int kJobs = 16;
    for (int i = 0; i < kJobs; ++i)
        pool.push(pool.outsideIndex(), 1, [&] {
            gauge.enter();
            {
                const DiskCalls::Mark mark;
                const auto until = std::chrono::steady_clock::now() + 15ms;
                while (std::chrono::steady_clock::now() < until)
                    ;
            }
            gauge.leave();
        });
    ASSERT_TRUE(waitFor([&] { return gauge.done.load() == kJobs; }));
    // A page of the program read from storage meanwhile would count as a walk reading.
    if (reads.bytes() != readBefore) GTEST_SKIP() << "the process read from storage meanwhile";
    EXPECT_EQ(gauge.most.load(), kCores);
    EXPECT_EQ(pool.threadCount(), static_cast<std::size_t>(kCores));
}

// Jobs pushed in bursts, from outside and by the jobs themselves onto their own thread's
// stack, while the threads go to sleep between bursts: every one runs.
TEST(ScanPool, JobsPushedWhileThreadsSleepAllRun) {
    using OwnJob = std::function<void(unsigned)>;
    struct RunOwnJob {
        void operator()(OwnJob& job, unsigned index) const { job(index); }
    };
    ScanPool<OwnJob, RunOwnJob> pool(3, 3, RunOwnJob{});
    std::atomic<int> done{0};
    int pushed = 0;
    for (int burst = 1; burst <= 40; ++burst) {
        const int jobs = burst % 5 + 1;
        for (int i = 0; i < jobs; ++i) {
            pool.push(pool.outsideIndex(), 1, [&pool, &done](unsigned index) {
                for (int k = 0; k < 2; ++k)
                    pool.push(index, 2, [&done](unsigned) { ++done; });
                ++done;
            });
            pushed += 3;
        }
        ASSERT_TRUE(waitFor([&] { return done.load() == pushed; })) << burst;
        if (burst % 4 == 0) std::this_thread::sleep_for(2ms); // past the spin: all asleep
    }
}

} // namespace
