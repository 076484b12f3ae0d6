// SPDX-License-Identifier: MIT
// DiskWaits lets spares in for threads that wait for the disk inside a marked call: asleep
// there, or while the process reads from storage; never for threads that compute there.
#include "Engine/Scan/DiskWaits.hpp"

#include "support/TempDir.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <mutex>
#include <ostream>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned kCores = 2;
constexpr unsigned kMax = 8;

// A thread attached to its slot, as a pool thread is, that runs `inCall` inside one marked
// call once told to.
class Walker {
public:
    Walker(DiskCalls::Slot& slot, std::function<void()> inCall)
        : thread_([this, &slot, inCall = std::move(inCall)] {
            slot.thread.store(ThreadState::currentId());
            DiskCalls::attach(&slot.counter);
            {
                const DiskCalls::Mark mark;
                inCall();
            }
            DiskCalls::attach(nullptr);
        }) {
        while (slot.thread.load() == 0 || (slot.counter.load() & 1) == 0)
            std::this_thread::yield();
    }
    ~Walker() { thread_.join(); }

private:
    std::thread thread_;
};

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

// Whether the process had anything read from storage while `f` ran (a page of the program,
// say), after which a test of threads that compute proves nothing.
bool readsFromStorageDuring(const std::function<void()>& f) {
    ProcessReads reads;
    const auto before = reads.bytes();
    f();
    return reads.bytes() != before;
}

// What a look gives: the allowance, and the wait before the next look.
struct Seen {
    std::size_t allowance;
    std::chrono::microseconds next;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.allowance << " threads, next look in " << seen.next.count() << " us";
}
Seen lookAt(DiskWaits& waits, const DiskCalls::Slot* slots, unsigned started) {
    const std::size_t allowance = waits.look(slots, started);
    return Seen{allowance, waits.nextLook()};
}

TEST(DiskWaits, ThreadsAsleepInACallLetSparesIn) {
    DiskCalls::Slot slots[kMax];
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    DiskWaits waits(kCores, kMax);
    ASSERT_EQ(waits.nextLook(), DiskWaits::kFirstIdleLook);
    std::vector<Seen> seen;
    const bool read = readsFromStorageDuring([&] {
        {
            Walker sleeper(slots[1], [&] {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return done; });
            });
            ThreadState state;
            state.follow(slots[1].thread.load());
            ASSERT_TRUE(waitUntil([&] { return state.isAsleep() == std::optional<bool>(true); }));
            for (int i = 0; i < 3; ++i)
                seen.push_back(lookAt(waits, slots, 2));
            {
                std::lock_guard lock(mutex);
                done = true;
            }
            wake.notify_all();
        }
        for (int i = 0; i < 12; ++i)
            seen.push_back(lookAt(waits, slots, 2));
    });
    if (read) GTEST_SKIP() << "the process read from storage meanwhile";
    constexpr auto tick = DiskWaits::kTick;
    const std::vector<Seen> expected{
        // Found asleep: a sign, looked at closely from now on. Then in the same call: a
        // wait, and two spares.
        {kCores, tick},
        {kCores + 2, tick},
        {kCores + 2, tick},
        // Out of its call: the allowance holds for a few looks...
        {kCores + 2, tick},
        {kCores + 2, tick},
        {kCores + 2, tick},
        {kCores + 2, tick},
        {kCores + 2, tick},
        {kCores + 2, tick},
        {kCores + 2, tick},
        // ...then the looks grow sparse.
        {kCores, DiskWaits::kFirstIdleLook},
        {kCores, 2 * DiskWaits::kFirstIdleLook},
        {kCores, 4 * DiskWaits::kFirstIdleLook},
        {kCores, 8 * DiskWaits::kFirstIdleLook},
        {kCores, DiskWaits::kLastIdleLook},
    };
    EXPECT_EQ(seen, expected);
}

TEST(DiskWaits, ThreadsComputingInACallLetNoSpareIn) {
    DiskCalls::Slot slots[kMax];
    std::atomic<bool> done{false};
    DiskWaits waits(kCores, kMax);
    std::vector<std::size_t> allowances;
    const bool read = readsFromStorageDuring([&] {
        const Walker spinner(slots[0], [&] {
            while (!done.load())
                ;
        });
        for (int i = 0; i < 40; ++i) {
            allowances.push_back(waits.look(slots, 1));
            std::this_thread::sleep_for(200us); // on a busy machine it may wait for a processor
        }
        done = true;
    });
    if (read) GTEST_SKIP() << "the process read from storage meanwhile";
    EXPECT_EQ(allowances, std::vector<std::size_t>(40, kCores));
}

// A thread asleep at one look and computing in the same call at the next waited a moment
// (for the memory map's lock, say, while another thread grows its heap): no spare.
TEST(DiskWaits, ThreadsAsleepAMomentInACallLetNoSpareIn) {
    DiskCalls::Slot slots[kMax];
    std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
    std::atomic<bool> done{false};
    DiskWaits waits(kCores, kMax);
    std::vector<std::size_t> allowances;
    const bool read = readsFromStorageDuring([&] {
        const Walker walker(slots[0], [&] {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return woken; });
            }
            while (!done.load())
                ;
        });
        // Lets the walker go on whatever happens below, before it is joined.
        struct Release {
            std::function<void()> release;
            ~Release() { release(); }
        } release{[&] {
            {
                std::lock_guard lock(mutex);
                woken = true;
            }
            wake.notify_all();
            done = true;
        }};
        ThreadState state;
        state.follow(slots[0].thread.load());
        ASSERT_TRUE(waitUntil([&] { return state.isAsleep() == std::optional<bool>(true); }));
        allowances.push_back(waits.look(slots, 1));
        {
            std::lock_guard lock(mutex);
            woken = true;
        }
        wake.notify_all();
        ASSERT_TRUE(waitUntil([&] { return state.isAsleep() == std::optional<bool>(false); }));
        for (int i = 0; i < 5; ++i)
            allowances.push_back(waits.look(slots, 1));
    });
    if (read) GTEST_SKIP() << "the process read from storage meanwhile";
    EXPECT_EQ(allowances, std::vector<std::size_t>(6, kCores));
    EXPECT_EQ(waits.nextLook(), DiskWaits::kTick) << "a thread asleep in a call is a sign";
}

// A thread in one call since the look before waits for the disk while the process reads
// from storage, whatever its state at the look.
TEST(DiskWaits, ThreadsInACallWhileTheProcessReadsLetSparesIn) {
    TempDir dir;
    struct statfs fs {};
    ASSERT_EQ(::statfs(dir.path().c_str(), &fs), 0);
    if (fs.f_type == TMPFS_MAGIC) GTEST_SKIP() << "no storage below " << dir.path();
    const std::string file = dir / "data.bin";
    Fixture::writeFile(file, 1 << 20);
    // Reads the file from storage: dropped from the page cache first.
    const auto readFromStorage = [&] {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0)
            ;
        ::close(fd);
    };

    DiskCalls::Slot slots[kMax];
    std::atomic<bool> done{false};
    DiskWaits waits(kCores, kMax);
    {
        const Walker spinner(slots[0], [&] {
            while (!done.load())
                ;
        });
        EXPECT_EQ(waits.look(slots, 1), kCores);
        readFromStorage();
        EXPECT_EQ(waits.look(slots, 1), kCores); // read once: not yet
        EXPECT_NE(waits.nextLook(), DiskWaits::kFirstIdleLook) << "the read was not seen";
        readFromStorage();
        EXPECT_EQ(waits.look(slots, 1), kCores + 2);
        done = true;
    }
}

} // namespace
