// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanWalker.hpp"

#include "Engine/Scan/ScanAccumulator.hpp"
#include "Engine/Scan/ScanFileSystem.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sched.h>
#include <thread>

struct ScanWalker::Batch {
    std::unique_ptr<char[]> data;
    long bytes = 0;
    std::uint64_t base = 0; // listing index of its first entry
    bool isRoot = false;    // kept by the walker for the top-level names
};

// What one thread of the walk reuses from job to job.
struct ScanWalker::Worker {
    unsigned index = 0; // in the pool; the last worker is the calling thread's
    std::unique_ptr<char[]> buffer{new char[DirReader::kBatchBytes]};
    std::unique_ptr<char[]> spare{new char[DirReader::kBatchBytes]};
    ScanBatchResult result;
    std::vector<Job> jobs;
};

void ScanWalker::RunJob::operator()(Job& job, unsigned workerIndex) const {
    // Made by the one thread that runs as workerIndex, when it first runs a job.
    std::unique_ptr<Worker>& slot = walker->workers_[workerIndex];
    if (!slot) {
        slot = std::make_unique<Worker>();
        slot->index = workerIndex;
    }
    Worker& worker = *slot;
    if (job.batch)
        walker->runBatch(job.folder, job.batch, worker);
    else
        walker->runFolder(job.folder, worker);
}

ScanWalker::ScanWalker(const ScanRules& rules, bool expandPackages, const std::string& rootPath,
                       std::string_view rootName, ScanSightings::Found* sightings)
    : entries_(rules, expandPackages, sightings)
    , expandPackages_(expandPackages)
    , sightings_(expandPackages ? nullptr : sightings)
    , root_(std::make_unique<ScanFolder>()) {
    pool_ = std::make_unique<Pool>(threadCount(), maxThreadCount(), RunJob{this});
    workers_.resize(pool_->maxThreads() + 1);
    root_->name = std::string(rootName);
    entries_.setUpRoot(*root_, rootPath);
}

ScanWalker::~ScanWalker() {
    cancel();
    pool_->stop();
    if (holdsRoot_) releaseFd(root_.get());
    for (const ScanFolder::Mark& mark : root_->marks)
        delete mark.child;
}

unsigned ScanWalker::threadCount() {
    // The processors this process may run on, which a CPU set or affinity may restrict.
    cpu_set_t set;
    unsigned cores = 0;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores == 0) cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, 32u);
}

unsigned ScanWalker::maxThreadCount() {
    // A spare opens folders too: a process short of descriptors gets none.
    const long byDescriptors = ScanFileSystem::openFolderBudget() / kFoldersPerThread;
    return static_cast<unsigned>(
        std::clamp<long>(byDescriptors, threadCount(), std::max(threadCount(), kMaxThreads)));
}

void ScanWalker::setOpenFolderBudget(long budget) {
    ScanFileSystem::setOpenFolderBudget(budget);
}

std::size_t ScanWalker::start(int rootFd) {
    ScanFolder& root = *root_;
    ScanFileSystem::adoptFolder();
    ScanFileSystem::identify(rootFd, root.device, root.inode);
    root.fd = rootFd;
    // Held by start() and, for the folders that open through their paths, by the walk.
    root.fdRefs.store(2);
    holdsRoot_ = true;
    // The whole root listing first: its size is the top-level count of the percentages.
    std::uint64_t count = 0;
    for (;;) {
        auto batch = std::make_unique<Batch>();
        batch->data.reset(new char[DirReader::kBatchBytes]);
        batch->bytes = ScanFileSystem::readBatch(rootFd, batch->data.get(), DirReader::kBatchBytes);
        if (batch->bytes <= 0) break;
        batch->base = count;
        batch->isRoot = true;
        DirReader::forEachEntry(batch->data.get(), batch->bytes,
                                [&](const DirReader::Entry&) { ++count; });
        rootBatches_.push_back(std::move(batch));
    }
    tops_ = std::make_unique<TopEntry[]>(count);
    for (const auto& batch : rootBatches_) {
        std::uint64_t index = batch->base;
        DirReader::forEachEntry(batch->data.get(), batch->bytes,
                                [&](const DirReader::Entry& e) { tops_[index++].name = e.name; });
    }
    root.listing = count;
    for (const auto& batch : rootBatches_) {
        root.pending.fetch_add(1);
        root.fdRefs.fetch_add(1);
        pool_->push(pool_->outsideIndex(), 0, Job{&root, batch.get()});
    }
    releaseFd(&root);
    release(&root);
    return count;
}

const ScanWalker::TopEntry* ScanWalker::waitTop(std::size_t index,
                                                std::chrono::milliseconds timeout) {
    TopEntry& top = tops_[index];
    waitingFor_.store(index);
    if (!top.ready.load()) {
        if (pool_->threadCount() == 0) {
            pool_->runOne(pool_->outsideIndex());
        } else {
            std::unique_lock lock(waitMutex_);
            wait_.wait_for(lock, timeout, [&] { return top.ready.load(); });
        }
    }
    waitingFor_.store(SIZE_MAX);
    return top.ready.load() ? &top : nullptr;
}

void ScanWalker::cancel() {
    cancelled_.store(true, std::memory_order_relaxed);
}

DiskNode ScanWalker::finish() {
    while (!rootDone_.load()) {
        if (pool_->threadCount() == 0 && pool_->runOne(pool_->outsideIndex())) continue;
        std::unique_lock lock(waitMutex_);
        wait_.wait_for(lock, std::chrono::milliseconds(50), [&] { return rootDone_.load(); });
    }
    pool_->stop();
    if (holdsRoot_) releaseFd(root_.get());
    holdsRoot_ = false;
    if (sightings_) {
        sightings_->complete = !cancelled_.load() && !sightingsOverflow_.load();
        sightings_->rootPath = tree_.path;
        sightings_->sightings.clear();
        if (sightings_->complete)
            for (ScanSightings::Indexed& item : root_->sightings)
                sightings_->sightings.push_back(std::move(item.sighting));
    }
    return std::move(tree_);
}

void ScanWalker::setTopReady(std::size_t index) {
    tops_[index].ready.store(true);
    // Paired with waitTop: it stores waitingFor_ before it reads ready.
    if (waitingFor_.load() == index) {
        std::lock_guard lock(waitMutex_);
        wait_.notify_all();
    }
}

void ScanWalker::releaseFd(ScanFolder* folder) {
    if (folder->fdRefs.fetch_sub(1, std::memory_order_acq_rel) == 1 && folder->fd >= 0) {
        ScanFileSystem::closeFolder(folder->fd);
        folder->fd = -1;
    }
}

// Opens a folder relative to its parent when its job holds the parent open, else (or when
// descriptors ran out) through its path below the root; -1 when it cannot be opened.
int ScanWalker::open(ScanFolder* folder) {
    const bool skip = folder->isCycle || cancelled_.load(std::memory_order_relaxed);
    bool throughPath = !folder->isPinned;
    int fd = -1;
    if (folder->isPinned) {
        if (!skip) fd = ScanFileSystem::openFolder(folder->parent->fd, folder->name.c_str());
        throughPath = fd < 0 && !skip && ScanFileSystem::isShortage(errno);
        releaseFd(folder->parent);
    }
    if (throughPath && !skip)
        fd = ScanFileSystem::openBelow(root_->fd, folder->componentsBelowRoot(), folder->device,
                                       folder->inode, cancelled_);
    return fd;
}

void ScanWalker::runFolder(ScanFolder* folder, Worker& worker) {
    const int fd = open(folder);
    if (fd < 0) { // unreadable or vanished: the folder keeps its node and adds nothing
        release(folder);
        return;
    }
    folder->fd = fd;
    folder->fdRefs.store(1, std::memory_order_relaxed);
    folder->listing = readListing(folder, worker);
    releaseFd(folder);
    release(folder);
}

// Reads the listing batch by batch. Every batch but the last goes to another job, so that
// the entries of a large folder are stat'ed in parallel.
std::uint64_t ScanWalker::readListing(ScanFolder* folder, Worker& worker) {
    std::uint64_t index = 0;
    long bytes = ScanFileSystem::readBatch(folder->fd, worker.buffer.get(), DirReader::kBatchBytes);
    while (bytes > 0) {
        const long next =
            ScanFileSystem::readBatch(folder->fd, worker.spare.get(), DirReader::kBatchBytes);
        if (next <= 0) {
            index += readBatch(folder, worker.buffer.get(), bytes, index, worker);
            break;
        }
        auto* batch = new Batch{std::move(worker.buffer), bytes, index, false};
        DirReader::forEachEntry(batch->data.get(), bytes,
                                [&](const DirReader::Entry&) { ++index; });
        worker.buffer.reset(new char[DirReader::kBatchBytes]);
        folder->pending.fetch_add(1, std::memory_order_relaxed);
        folder->fdRefs.fetch_add(1, std::memory_order_relaxed);
        pool_->push(worker.index, folder->priority, Job{folder, batch});
        std::swap(worker.buffer, worker.spare);
        bytes = next;
    }
    return index;
}

void ScanWalker::runBatch(ScanFolder* folder, Batch* batch, Worker& worker) {
    readBatch(folder, batch->data.get(), batch->bytes, batch->base, worker);
    if (!batch->isRoot) delete batch;
    releaseFd(folder);
    release(folder);
}

// One batch of a listing: its entries, merged into the folder, then its subfolders
// queued together, holding the folder open while the process has descriptors to spare.
std::uint64_t ScanWalker::readBatch(ScanFolder* folder, const char* data, long bytes,
                                    std::uint64_t base, Worker& worker) {
    ScanBatchResult& result = worker.result;
    result.clear();
    const std::uint64_t count = entries_.read(*folder, data, bytes, base, result, cancelled_);
    merge(folder, result);
    for (const auto& [index, kind] : result.tops) {
        tops_[index].kind = kind;
        setTopReady(index);
    }
    if (!result.subfolders.empty()) {
        const bool pin = !ScanFileSystem::holdsTooMany();
        if (pin)
            folder->fdRefs.fetch_add(static_cast<int>(result.subfolders.size()),
                                     std::memory_order_relaxed);
        worker.jobs.clear();
        for (ScanFolder* child : result.subfolders) {
            child->isPinned = pin;
            worker.jobs.push_back(Job{child, nullptr});
        }
        pool_->pushAll(worker.index, worker.jobs.begin(), worker.jobs.end(),
                       [](const Job& job) { return job.folder->priority; });
    }
    return count;
}

void ScanWalker::merge(ScanFolder* folder, ScanBatchResult& result) {
    if (result.size == 0 && result.mtime == 0 && result.nodes.empty() && result.marks.empty() &&
        result.sightings.empty())
        return;
    std::lock_guard lock(folder->lock);
    folder->size += result.size;
    folder->mtime = std::max(folder->mtime, result.mtime);
    folder->nodes.addAll(result.nodes);
    folder->marks.insert(folder->marks.end(), result.marks.begin(), result.marks.end());
    if (result.sightings.empty() || !sightings_) return;
    folder->sightings.insert(folder->sightings.end(),
                             std::make_move_iterator(result.sightings.begin()),
                             std::make_move_iterator(result.sightings.end()));
    ScanSightings::trim(folder->sightings, *sightings_);
}

// Drops one hold on `folder`; the last completes it, and so on up the parents. A loop, not
// a recursion: a chain of folders can be deeper than any stack.
void ScanWalker::release(ScanFolder* folder) {
    while (folder && folder->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        ScanFolder* parent = folder->parent;
        complete(folder);
        folder = parent;
    }
}

void ScanWalker::complete(ScanFolder* folder) {
    ScanFolder* parent = folder->parent;
    if (folder->isPackageWalk) {
        // A collapsed package is the larger of its own figure and what it holds.
        const std::int64_t total = std::max(folder->ownBytes, folder->size);
        DiskNode node;
        if (folder->hasNode)
            node = ScanAccumulator::fileNode(folder->name, std::move(folder->path), total, true,
                                             folder->ownTime);
        {
            std::lock_guard lock(parent->lock);
            parent->size += total;
            if (folder->hasNode) parent->nodes.add(std::move(node));
        }
        if (folder->topSlot != SIZE_MAX) setTopReady(folder->topSlot);
        delete folder;
        return;
    }
    if (sightings_ && (sightingsOverflow_.load(std::memory_order_relaxed) ||
                       !ScanSightings::gather(*folder, *sightings_)))
        sightingsOverflow_.store(true, std::memory_order_relaxed);
    folder->collectSubfolders(folder->depth > 0);
    DiskNode node;
    if (folder->hasNode)
        node = ScanAccumulator::folderNode(folder->name, std::move(folder->path), folder->size,
                                           folder->mtime, static_cast<int>(folder->depth),
                                           expandPackages_, std::move(folder->nodes));
    if (folder->depth == 1) {
        TopEntry& top = tops_[folder->index];
        top.descendants = folder->descendants;
        top.skips = std::move(folder->skips);
        setTopReady(folder->index);
    }
    if (parent) {
        std::lock_guard lock(parent->lock);
        parent->size += folder->size;
        parent->mtime = std::max(parent->mtime, folder->mtime);
        if (folder->hasNode) parent->nodes.add(std::move(node));
        return;
    }
    tree_ = std::move(node);
    rootDone_.store(true);
    std::lock_guard lock(waitMutex_);
    wait_.notify_all();
}
