// SPDX-License-Identifier: MIT
// ThreadState tells a thread asleep in the kernel from one that computes, whether or not a
// processor is free for it.
#include "Engine/Scan/ThreadState.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Asks until the answer is `wanted`, for at most a few seconds; the last answer.
std::optional<bool> askUntil(ThreadState& state, std::optional<bool> wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::optional<bool> answer;
    while ((answer = state.isAsleep()) != wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return answer;
}

// A thread that reports its id, then runs `body`.
class Subject {
public:
    explicit Subject(std::function<void()> body)
        : thread_([this, body = std::move(body)] {
            id_.store(ThreadState::currentId());
            body();
        }) {
        while (id_.load() == 0)
            std::this_thread::yield();
    }
    ~Subject() { thread_.join(); }
    pid_t id() const { return id_.load(); }

private:
    std::atomic<pid_t> id_{0};
    std::thread thread_;
};

TEST(ThreadState, TellsSleepingFromComputingThreads) {
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable wake;
    ThreadState state;

    { // asleep on a condition, as in a read the disk has not answered yet
        Subject sleeper([&] {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return done.load(); });
        });
        state.follow(sleeper.id());
        EXPECT_EQ(state.followed(), sleeper.id());
        EXPECT_EQ(askUntil(state, true), std::optional<bool>(true));
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
    }

    // Computing: never asleep, however busy the machine (a thread kept from a processor
    // is ready to run, not asleep).
    done = false;
    {
        Subject spinner([&] {
            while (!done.load())
                ;
        });
        state.follow(spinner.id());
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(state.isAsleep(), std::optional<bool>(false));
        done = true;
    }

    state.follow(ThreadState::currentId());
    EXPECT_EQ(state.isAsleep(), std::optional<bool>(false));
}

TEST(ThreadState, CannotTellWithoutAThread) {
    ThreadState state;
    EXPECT_EQ(state.isAsleep(), std::nullopt); // none followed

    pid_t gone = 0;
    std::thread([&] { gone = ThreadState::currentId(); }).join();
    state.follow(gone);
    EXPECT_EQ(askUntil(state, std::nullopt), std::nullopt); // its entry may linger a moment
}

} // namespace
