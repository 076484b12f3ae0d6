// SPDX-License-Identifier: MIT
#include "App/Session/DetachedWorkers.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> gLiveThreads{0};

// Made first on a worker thread, so it goes last: after the thread-local objects its
// jobs made (a recognition engine, say) have been destroyed.
struct LiveThread {
    LiveThread() = default;
    ~LiveThread() { --gLiveThreads; }
};

} // namespace

struct DetachedWorkers::State {
    std::mutex lock;
    std::deque<std::function<void()>> waiting; // oldest first
    std::size_t capacity = 1;
    int maxThreads = 1;
    bool lowPriority = false;
    int threads = 0; // started and not ended
    int busy = 0;    // running a job
    bool closed = false;
};

void DetachedWorkers::work(const std::shared_ptr<State>& state) {
    thread_local LiveThread live;
    (void)live;
    // Work nobody waits on gives way to what the user does.
    if (state->lowPriority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard guard(state->lock);
            if (state->closed || state->waiting.empty()) {
                --state->threads;
                return;
            }
            job = std::move(state->waiting.back());
            state->waiting.pop_back();
            ++state->busy;
        }
        job();
        job = nullptr; // what it holds goes before the next one starts
        std::lock_guard guard(state->lock);
        --state->busy;
    }
}

DetachedWorkers::DetachedWorkers(std::size_t capacity, int maxThreads, bool lowPriority)
    : state_(std::make_shared<State>()) {
    state_->capacity = capacity > 0 ? capacity : 1;
    state_->maxThreads = maxThreads > 0 ? maxThreads : 1;
    state_->lowPriority = lowPriority;
}

DetachedWorkers::~DetachedWorkers() {
    close();
}

std::size_t DetachedWorkers::push(std::function<void()> job) {
    std::vector<std::function<void()>> jobs;
    jobs.push_back(std::move(job));
    return push(std::move(jobs));
}

std::size_t DetachedWorkers::push(std::vector<std::function<void()>> jobs) {
    std::deque<std::function<void()>> dropped; // destroyed outside the lock
    int threadsToStart = 0;
    {
        std::lock_guard guard(state_->lock);
        if (state_->closed) return jobs.size();
        for (auto& job : jobs) {
            if (state_->waiting.size() >= state_->capacity) {
                dropped.push_back(std::move(state_->waiting.front()));
                state_->waiting.pop_front();
            }
            state_->waiting.push_back(std::move(job));
        }
        const int idle = state_->threads - state_->busy;
        const int wanted = static_cast<int>(state_->waiting.size()) - idle;
        threadsToStart = std::max(0, std::min(wanted, state_->maxThreads - state_->threads));
        state_->threads += threadsToStart;
    }
    for (int i = 0; i < threadsToStart; ++i)
        startThread();
    return dropped.size();
}

void DetachedWorkers::startThread() {
    ++gLiveThreads;
    try {
        std::thread(work, state_).detach();
    } catch (const std::system_error&) {
        // No thread now: the jobs wait for the next push to try again.
        --gLiveThreads;
        std::lock_guard guard(state_->lock);
        --state_->threads;
    }
}

std::size_t DetachedWorkers::clear() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard guard(state_->lock);
    dropped.swap(state_->waiting);
    return dropped.size();
}

void DetachedWorkers::close() {
    {
        std::lock_guard guard(state_->lock);
        state_->closed = true;
    }
    clear();
}

std::size_t DetachedWorkers::waiting() const {
    std::lock_guard guard(state_->lock);
    return state_->waiting.size();
}

int DetachedWorkers::running() const {
    std::lock_guard guard(state_->lock);
    return state_->busy;
}

int DetachedWorkers::liveThreads() {
    return gLiveThreads.load();
}
