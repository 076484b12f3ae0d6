// SPDX-License-Identifier: MIT
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Watches a few folders for files that were written or moved in, on one inotify
// descriptor read on the main thread. A file is reported once it is closed after
// writing, and while a file created in a watched folder is still open for writing,
// isBeingWritten() says so. A folder that does not exist yet, or is deleted, is waited
// for in its parent and watched from the moment it appears. Main thread only.
class ScreenshotFolderWatch {
public:
    // Called with a watched folder each time something in it was written or moved in
    // (and with every watched folder when the kernel dropped events).
    std::function<void(const std::string& folder)> onChange;
    // Called when the last watch is gone: the folders and their parents were deleted.
    std::function<void()> onLost;

    ScreenshotFolderWatch() = default;
    ~ScreenshotFolderWatch();
    ScreenshotFolderWatch(const ScreenshotFolderWatch&) = delete;
    ScreenshotFolderWatch& operator=(const ScreenshotFolderWatch&) = delete;

    // Replaces any earlier descriptor with a new one over `folders`. False, with nothing
    // open, when none of them nor any parent to wait in could be watched.
    bool start(const std::vector<std::string>& folders);
    // Closes the descriptor; harmless when not running.
    void stop();
    bool isRunning() const { return fd_ >= 0; }

    // The folders watched now (not those still awaited), in the order given to start().
    std::vector<std::string> watchedFolders() const;
    bool isBeingWritten(const std::string& folder, const std::string& name) const;
    // Handles the events already queued on the descriptor.
    void drain();

private:
    struct Watch {
        std::string path;
        bool isTarget = false;
        std::set<std::string> awaited; // names of target folders yet to appear in it
    };

    bool addTarget(const std::string& folder);
    bool awaitTarget(const std::string& folder);
    int addWatch(const std::string& path, unsigned mask);
    void handle(int wd, unsigned mask, const std::string& name, std::set<std::string>& changed);

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::string> order_;
    std::map<int, Watch> watches_;
    std::map<std::string, std::set<std::string>> writing_; // folder -> names open for writing
};
