// SPDX-License-Identifier: MIT
// mervane-walkfloor PATH [THREADS]: the floor under the scanner. It walks PATH doing
// nothing but getdents64 and statx relative to folder descriptors on THREADS threads
// (default: the machine's), sums the allocated bytes and prints, last,
// "size=<bytes> entries=<count> ms=<wall milliseconds>". No tree, no rules, no progress.
#include "Engine/Scan/DirReader.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Owns a folder descriptor and closes it when the last job holding it is gone, so subfolders can
// still be opened relative to it.
struct OpenFolder {
    int fd;
    ~OpenFolder() { ::close(fd); }
};

// A folder still to list, named relative to its parent's descriptor.
struct Job {
    std::shared_ptr<OpenFolder> parent; // null: the root, by path
    std::string name;
};

class Floor {
public:
    // Seeds the stack with the root and returns once every worker has found the stack empty while
    // none was busy.
    void run(const char* root, unsigned threads) {
        jobs_.push_back(Job{nullptr, root});
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < threads; ++i)
            pool.emplace_back([this] { work(); });
        for (std::thread& thread : pool)
            thread.join();
    }
    long long bytes() const { return bytes_; }
    long long entries() const { return entries_; }

private:
    // Each worker takes a job under the lock, lists it without the lock, then pushes the
    // subfolders it found and wakes the others.
    void work() {
        std::unique_ptr<char[]> buffer(new char[DirReader::kBatchBytes]);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // Waits for a job or for nobody listing; a busy worker may still push subfolders,
                // so an empty stack alone does not mean the walk is done.
                ready_.wait(lock, [this] { return !jobs_.empty() || busy_ == 0; });
                // Empty stack and busy_ at zero: the walk is over, and each waiter sees the same
                // and returns.
                if (jobs_.empty()) return;
                // Last in, first out: the most recently found folder is listed next.
                job = std::move(jobs_.back());
                jobs_.pop_back();
                ++busy_;
            }
            std::vector<Job> found = list(job, buffer.get());
            std::lock_guard lock(mutex_);
            for (Job& child : found)
                jobs_.push_back(std::move(child));
            --busy_;
            // Wakes every waiter even when nothing was found, so they can see busy_ reach zero.
            ready_.notify_all();
        }
    }

    // Opens the folder, counts every entry, adds the allocated bytes of every non-symlink it can
    // stat, and returns a job for each subfolder.
    std::vector<Job> list(const Job& job, char* buffer) {
        std::vector<Job> found;
        const int fd = job.parent ? DirReader::openAt(job.parent->fd, job.name.c_str())
                                  : DirReader::openAt(AT_FDCWD, job.name.c_str());
        if (fd < 0) return found;
        // Shared by each job for a subfolder, so the descriptor stays open until the last of them
        // has been opened.
        const std::shared_ptr<OpenFolder> self(new OpenFolder{fd});
        long long sum = 0, count = 0;
        long bytes;
        while ((bytes = DirReader::readBatch(fd, buffer, DirReader::kBatchBytes)) > 0)
            DirReader::forEachEntry(buffer, bytes, [&](const DirReader::Entry& entry) {
                ++count;
                // Symlinks count as entries but are neither sized nor followed.
                if (entry.type == DirReader::Type::Symlink) return;
                struct statx info;
                if (::statx(fd, entry.name.data(), AT_SYMLINK_NOFOLLOW,
                            STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME | STATX_INO,
                            &info) != 0)
                    return;
                // stx_blocks is in 512-byte units, e.g. 8 blocks give 4096 bytes.
                sum += static_cast<long long>(info.stx_blocks) * 512;
                // Subfolders are decided by the statx mode, not by the entry's type.
                if (S_ISDIR(info.stx_mode)) found.push_back(Job{self, std::string(entry.name)});
            });
        // Adds once per folder, so the shared atomics change once per folder rather than once per
        // entry.
        bytes_ += sum;
        entries_ += count;
        return found;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Job> jobs_;
    int busy_ = 0;
    std::atomic<long long> bytes_{0};
    std::atomic<long long> entries_{0};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mervane-walkfloor PATH [THREADS]\n");
        return 2;
    }
    // hardware_concurrency may report 0, hence at least 1.
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                      : std::max(1u, std::thread::hardware_concurrency());
    const auto started = std::chrono::steady_clock::now();
    Floor floor;
    floor.run(argv[1], threads);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    std::printf("size=%lld entries=%lld ms=%lld\n", floor.bytes(), floor.entries(),
                static_cast<long long>(ms));
    return 0;
}
