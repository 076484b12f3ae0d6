// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO that nobody writes to, put where a file is expected. A reader that opens it
// without O_NONBLOCK waits for a writer that never comes; so that a test of such code
// fails instead of hanging, the trap opens the FIFO for writing once its patience is
// spent (and again when it goes), which lets a waiting reader go on with an empty read,
// and remembers whether anyone was waiting.
class FifoTrap {
public:
    explicit FifoTrap(std::string path,
                      std::chrono::milliseconds patience = std::chrono::seconds(20))
        : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0644) == 0;
        if (!made_) return;
        watcher_ = std::thread([this, patience] {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, patience, [this] { return stopping_; })) return;
            // From now on any reader found waiting is caught and let go.
            while (
                !wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; }))
                releaseWaiting();
        });
    }

    ~FifoTrap() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (watcher_.joinable()) watcher_.join();
        if (made_) releaseWaiting();
    }

    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    bool made() const { return made_; }
    // A reader was still waiting on the FIFO after the trap's patience was spent.
    bool caughtReader() const {
        std::lock_guard lock(mutex_);
        return caught_;
    }

private:
    // Opening for writing without blocking succeeds only while a reader has it open.
    void releaseWaiting() {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        caught_ = true;
        ::close(fd);
    }

    std::string path_;
    bool made_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool caught_ = false;
    std::thread watcher_;
};
