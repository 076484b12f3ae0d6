// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/ScanEntries.hpp"
#include "Engine/Scan/ScanPool.hpp"
#include "Engine/Scan/ScanRules.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The parallel walk of one scan: every entry's rules, the package walk and the freeze.
//
// Every folder is read relative to its parent's descriptor (getdents64 and statx), so depth
// is not bounded by PATH_MAX, and no symbolic link is followed. Folders are jobs of a pool
// of threads; a large listing is split into batches that other threads stat. A folder adds
// up its entries and, when its last job and its last subfolder are done, freezes its node
// and hands it to its parent with its total, the number of entries enumerated below it and
// the positions (in the walk's pre-order) of those that are symbolic links or skipped: all
// the calling thread needs to send the progress exactly as one sequential walk would.
// A folder waiting for its job keeps its parent open, so that it opens relative to it; when
// the process holds many folder descriptors (or runs out), folders wait without and open
// through their path below the root instead (symbolic links refused, any length), so the
// walk goes on with one or two descriptors per thread.
//
// Threads: start(), waitTop(), cancel() and finish() are called by the thread that owns the
// walker (the one that called DiskScanner::scan); the pool's threads never call back into
// it. After finish() no thread of the walk runs.
class ScanWalker {
public:
    using TopKind = ScanTopKind;
    // What the calling thread learns of one top-level entry, in the root's listing order.
    struct TopEntry {
        std::string_view name; // valid until the walker goes
        TopKind kind = TopKind::Added;
        std::uint64_t descendants = 0;    // entries enumerated below it
        std::vector<std::uint64_t> skips; // their positions below it (1 = its first), sorted
        std::atomic<bool> ready{false};
    };

    // `sightings`, when given, gets what the after-scan looks need (ScanSightings) when
    // finish() returns.
    ScanWalker(const ScanRules& rules, bool expandPackages, const std::string& rootPath,
               std::string_view rootName, ScanSightings::Found* sightings = nullptr);
    ~ScanWalker();
    ScanWalker(const ScanWalker&) = delete;
    ScanWalker& operator=(const ScanWalker&) = delete;

    // Reads the listing of the root open at `rootFd` (the walker takes the descriptor) and
    // starts the walk. Gives the number of top-level entries.
    std::size_t start(int rootFd);

    // Waits at most `timeout` for top-level entry `index` to be complete: stat, skip tests
    // and, for a folder or package, its whole subtree. Null when it is not yet.
    const TopEntry* waitTop(std::size_t index, std::chrono::milliseconds timeout);

    // Stops the walk early: queued folders are passed over, what was added stays.
    void cancel();

    // Waits for every job, stops the threads and gives the tree.
    DiskNode finish();

    // Threads of one walk that compute at once: the processors the process may run on, at
    // most 32. While some of them wait for the disk, spares run in their place, up to
    // maxThreadCount() in all (ScanPool).
    static unsigned threadCount();
    static unsigned maxThreadCount();
    // The folder descriptors all walks of the process may hold before folders open through
    // their paths; 0 restores the default (half the soft RLIMIT_NOFILE). For tests.
    static void setOpenFolderBudget(long budget);

    struct Batch;
    struct Worker;
    struct Job {
        ScanFolder* folder;
        Batch* batch; // null: open and read the folder
    };

private:
    // Threads while the walk waits for the disk: enough reads in flight for a disk or
    // a loop device to answer at full speed (measured: bench/README.md).
    static constexpr unsigned kMaxThreads = 32;
    static constexpr long kFoldersPerThread = 8; // of the open folder budget, for spares

    struct RunJob {
        ScanWalker* walker;
        void operator()(Job& job, unsigned workerIndex) const;
    };
    using Pool = ScanPool<Job, RunJob>;
    void runFolder(ScanFolder* folder, Worker& worker);
    void runBatch(ScanFolder* folder, Batch* batch, Worker& worker);
    int open(ScanFolder* folder);
    std::uint64_t readListing(ScanFolder* folder, Worker& worker);
    std::uint64_t readBatch(ScanFolder* folder, const char* data, long bytes, std::uint64_t base,
                            Worker& worker);
    void merge(ScanFolder* folder, ScanBatchResult& result);
    void releaseFd(ScanFolder* folder);
    void release(ScanFolder* folder);
    void complete(ScanFolder* folder);
    void setTopReady(std::size_t index);

    const ScanEntries entries_;
    const bool expandPackages_;
    ScanSightings::Found* const sightings_;
    std::atomic<bool> sightingsOverflow_{false};
    std::unique_ptr<ScanFolder> root_;
    std::vector<std::unique_ptr<Batch>> rootBatches_;
    std::unique_ptr<TopEntry[]> tops_;
    // One slot per pool thread, then the caller's; each made by its thread when it starts.
    std::vector<std::unique_ptr<Worker>> workers_;
    std::unique_ptr<Pool> pool_;
    std::atomic<bool> cancelled_{false};
    DiskNode tree_; // written when the root completes

    // The calling thread waits for one top-level entry or the root on wait_.
    std::mutex waitMutex_;
    std::condition_variable wait_;
    std::atomic<std::size_t> waitingFor_{SIZE_MAX};
    std::atomic<bool> rootDone_{false};
    bool holdsRoot_ = false; // the walk's own hold on the root's descriptor
};
