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
