// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// Hands work from worker threads to the thread of `target`, queued. Workers keep a
// shared pointer to the post; the owner closes it in its destructor, after which posts
// are dropped, so a late worker never touches a destroyed object.
class MainThreadPost {
public:
    explicit MainThreadPost(QObject* target)
        : target_(target) {}

    void post(std::function<void()> work) {
        std::lock_guard guard(mutex_);
        if (target_) QMetaObject::invokeMethod(target_, std::move(work), Qt::QueuedConnection);
    }
    void close() {
        std::lock_guard guard(mutex_);
        target_ = nullptr;
    }
    bool isOpen() const {
        std::lock_guard guard(mutex_);
        return target_ != nullptr;
    }

private:
    mutable std::mutex mutex_;
    QObject* target_;
};

// Work for a main-thread object: computed on the global thread pool, then applied on the
// owner's thread while the owner lives. Counts the work under way so tests can wait for
// it. A member of the owner; close() in the owner's destructor, before its other members
// go.
class BackgroundWork {
public:
    explicit BackgroundWork(QObject* owner)
        : post_(std::make_shared<MainThreadPost>(owner)) {}
    ~BackgroundWork() { close(); }

    // `compute` runs on a worker and returns what to apply on the owner's thread.
    void run(std::function<std::function<void()>()> compute);
    void close() { post_->close(); }
    int pending() const { return pending_; }
    // Runs the event loop until no work is under way and `busy` (when given) says false,
    // or `timeoutMs` passed; whether it came to rest.
    bool waitForIdle(int timeoutMs, const std::function<bool()>& busy = {});

private:
    std::shared_ptr<MainThreadPost> post_;
    int pending_ = 0;
};
