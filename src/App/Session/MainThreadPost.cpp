// SPDX-License-Identifier: MIT
#include "App/Session/MainThreadPost.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

// pending_ rises here and falls in the posted work, both on the owner's thread; work dropped by a
// closed post never lowers it.
void BackgroundWork::run(std::function<std::function<void()>()> compute) {
    ++pending_;
    QThreadPool::globalInstance()->start([this, post = post_, compute = std::move(compute)] {
        std::function<void()> apply = compute();
        // Runs only while the owner lives: the post is closed when it goes.
        post->post([this, apply = std::move(apply)] {
            --pending_;
            apply();
        });
    });
}

// Runs events in slices of at most 20 ms; the final processEvents lets work posted near the
// deadline apply before the last check.
bool BackgroundWork::waitForIdle(int timeoutMs, const std::function<bool()>& busy) {
    const auto resting = [&] { return pending_ == 0 && !(busy && busy()); };
    QDeadlineTimer deadline(timeoutMs);
    while (!resting() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return resting();
}
