// SPDX-License-Identifier: MIT
#include "ScanWalker.hpp"

#include "DiskScanner.hpp"
#include "FileKindRules.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kOpenRetries = 2000; // one millisecond each, while descriptors run out

// Descriptors of folders held open by every walk of the process.
std::atomic<long> gOpenFolders{0};
std::atomic<long> gBudgetOverride{0};

long openFolderBudget() {
    if (const long forced = gBudgetOverride.load(std::memory_order_relaxed)) return forced;
    static const long budget = [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return 4096L;
        return std::max(32L, static_cast<long>(limit.rlim_cur) / 2);
    }();
    return budget;
}

// A bind mount can make a folder its own descendant. Only a mount root can close such a
// cycle, so only mount roots are compared with their ancestors.
template <class FolderT, class Stat> bool closesCycle(const FolderT* parent, const Stat& info) {
    for (const FolderT* up = parent; up; up = up->parent)
        if (up->device == info.device && up->inode == info.inode) return true;
    return false;
}

void closeFolder(int fd) {
    ::close(fd);
    gOpenFolders.fetch_sub(1, std::memory_order_relaxed);
}

// Devices as statx gives them, major and minor.
std::uint64_t deviceOf(dev_t device) {
    return (std::uint64_t{major(device)} << 32) | minor(device);
}

// The statx figures the walk reads of one entry, never following a link.
struct EntryStat {
    mode_t mode = 0;
    std::int64_t allocated = 0; // st_blocks * 512
    double mtime = 0;           // seconds since 1970 with the fraction
    bool isMountRoot = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

bool statEntry(int folderFd, const char* name, EntryStat& out) {
    struct statx info;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME | STATX_INO, &info) != 0)
        return false;
    out.mode = info.stx_mode;
    out.allocated = static_cast<std::int64_t>(info.stx_blocks) * 512;
    out.mtime = static_cast<double>(info.stx_mtime.tv_sec) +
                static_cast<double>(info.stx_mtime.tv_nsec) / 1e9;
    out.isMountRoot = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                      (info.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    out.device = (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
    out.inode = info.stx_ino;
    return true;
}

} // namespace

// One folder of the walk, from its creation by its parent's job until its parent has
// read its results (a package folder: until it has handed its total to its parent).
// `lock` guards size, mtime, marks and nodes while jobs run.
struct ScanWalker::Folder {
    // An entry of the listing that matters to the pre-order positions: a walked subfolder,
    // or (child null) a symbolic link or skipped entry.
    struct Mark {
        std::uint64_t index;
        Folder* child;
    };

    Folder* parent = nullptr;
    std::string name;
    std::string path; // when it gets a node or excluded prefixes are given
    std::uint64_t index = 0;
    std::uint32_t depth = 0;
    std::uint32_t priority = 0;
    bool isPackageWalk = false;
    bool hasNode = false;    // false below the depth limit and inside an expanded bundle
    bool nodesBelow = false; // its entries may get nodes
    bool holdsPersonal = false;
    bool mayExclude = false;
    bool isCycle = false; // a bind mount of one of its ancestors: never entered
    int trashStep = ScanRules::kNoTrash;
    std::int64_t ownBytes = 0; // a collapsed package's own allocated bytes
    double ownTime = 0;        // and its own modification time
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::size_t topSlot = SIZE_MAX; // a top-level package signals its slot when done

    int fd = -1;
    std::atomic<int> fdRefs{0};
    std::atomic<std::int64_t> pending{1}; // the reading job, batches, subfolders

    std::mutex lock;
    std::int64_t size = 0;
    double mtime = 0;
    std::uint64_t listing = 0;
    std::vector<Mark> marks;
    std::vector<DiskNode> nodes; // the frozen nodes of its entries

    std::uint64_t descendants = 0;
    std::vector<std::uint64_t> skips;
};

struct ScanWalker::Batch {
    std::unique_ptr<char[]> data;
    long bytes = 0;
    std::uint64_t base = 0; // listing index of its first entry
    bool isRoot = false;    // kept by the walker for the top-level names
};

struct ScanWalker::Worker {
    unsigned index = 0; // in the pool; the last worker is the calling thread's
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(DirReader::kBatchBytes);
    std::unique_ptr<char[]> spare = std::make_unique<char[]>(DirReader::kBatchBytes);
    std::string path;
    std::vector<Folder::Mark> marks;
    std::vector<DiskNode> nodes;
    std::vector<Folder*> children;
    std::vector<Job> jobs;
};

// What one batch adds to its folder, merged under the folder's lock at the end.
struct ScanWalker::Local {
    std::int64_t size = 0;
    double mtime = 0;
    std::vector<DiskNode>* nodes;
    std::vector<Folder::Mark>* marks;
    std::vector<Folder*>* children; // the subfolders to walk
};

void ScanWalker::RunJob::operator()(Job& job, unsigned workerIndex) const {
    Worker& worker = *walker->workers_[workerIndex];
    if (job.batch)
        walker->runBatch(job.folder, job.batch, worker);
    else
        walker->runFolder(job.folder, worker);
}

ScanWalker::ScanWalker(const ScanRules& rules, bool expandPackages, const std::string& rootPath,
                       std::string_view rootName)
    : rules_(rules)
    , expandPackages_(expandPackages)
    , root_(std::make_unique<Folder>()) {
    const unsigned threads = threadCount();
    for (unsigned i = 0; i <= threads; ++i) {
        workers_.push_back(std::make_unique<Worker>());
        workers_.back()->index = i;
    }
    pool_ = std::make_unique<Pool>(threads, RunJob{this});
    Folder& root = *root_;
    root.name = std::string(rootName);
    root.path = rootPath;
    root.hasNode = true;
    root.nodesBelow = true;
    root.holdsPersonal = FileKindRules::isImportant(rootName);
    root.mayExclude = rules.hasPrefixes() && rules.mayExcludeIn(rootPath);
    root.trashStep = rules.rootTrashStep();
}

ScanWalker::~ScanWalker() {
    cancel();
    pool_->stop();
    for (const Folder::Mark& mark : root_->marks)
        delete mark.child;
}

unsigned ScanWalker::threadCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 32u);
}

void ScanWalker::setOpenFolderBudget(long budget) {
    gBudgetOverride.store(budget, std::memory_order_relaxed);
}

std::size_t ScanWalker::start(int rootFd) {
    Folder& root = *root_;
    struct stat info {};
    if (::fstat(rootFd, &info) == 0) {
        root.device = deviceOf(info.st_dev);
        root.inode = info.st_ino;
    }
    gOpenFolders.fetch_add(1, std::memory_order_relaxed);
    root.fd = rootFd;
    root.fdRefs.store(1);
    // The whole root listing first: its size is the top-level count of the percentages.
    std::uint64_t count = 0;
    for (;;) {
        auto batch = std::make_unique<Batch>();
        batch->data = std::make_unique<char[]>(DirReader::kBatchBytes);
        batch->bytes = DirReader::readBatch(rootFd, batch->data.get(), DirReader::kBatchBytes);
        if (batch->bytes <= 0) break;
        batch->base = count;
        batch->isRoot = true;
        DirReader::forEachEntry(batch->data.get(), batch->bytes,
                                [&](const DirReader::Entry&) { ++count; });
        rootBatches_.push_back(std::move(batch));
    }
    topCount_ = count;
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
            pool_->runOne(static_cast<unsigned>(workers_.size() - 1));
        } else {
            std::unique_lock lock(waitMutex_);
            wait_.wait_for(lock, timeout, [&] { return top.ready.load(); });
        }
    }
    waitingFor_.store(SIZE_MAX);
    return top.ready.load(std::memory_order_acquire) ? &top : nullptr;
}

void ScanWalker::cancel() {
    cancelled_.store(true, std::memory_order_relaxed);
}

DiskNode ScanWalker::finish() {
    while (!rootDone_.load()) {
        if (pool_->threadCount() == 0 && pool_->runOne(static_cast<unsigned>(workers_.size() - 1)))
            continue;
        std::unique_lock lock(waitMutex_);
        wait_.wait_for(lock, std::chrono::milliseconds(50), [&] { return rootDone_.load(); });
    }
    pool_->stop();
    return std::move(tree_);
}

void ScanWalker::setTopReady(std::size_t index) {
    tops_[index].ready.store(true);
    if (waitingFor_.load() == index) {
        std::lock_guard lock(waitMutex_);
        wait_.notify_all();
    }
}

int ScanWalker::openFolder(int parentFd, const char* name) const {
    for (int attempt = 0;; ++attempt) {
        const int fd = DirReader::openAt(parentFd, name);
        if (fd >= 0) {
            gOpenFolders.fetch_add(1, std::memory_order_relaxed);
            return fd;
        }
        // Out of descriptors: others of this walk close theirs as their folders finish.
        if ((errno != EMFILE && errno != ENFILE) || attempt >= kOpenRetries ||
            cancelled_.load(std::memory_order_relaxed))
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ScanWalker::releaseFd(Folder* folder) {
    if (folder->fdRefs.fetch_sub(1, std::memory_order_acq_rel) == 1 && folder->fd >= 0) {
        closeFolder(folder->fd);
        folder->fd = -1;
    }
}

void ScanWalker::runFolder(Folder* folder, Worker& worker) {
    Folder* parent = folder->parent;
    int fd = -1;
    if (!folder->isCycle && !cancelled_.load(std::memory_order_relaxed))
        fd = openFolder(parent->fd, folder->name.c_str());
    releaseFd(parent);
    if (fd < 0) { // unreadable or vanished: the folder keeps its node and adds nothing
        release(folder);
        return;
    }
    if (gOpenFolders.load(std::memory_order_relaxed) > openFolderBudget()) {
        runInline(folder, fd, worker);
        return;
    }
    folder->fd = fd;
    folder->fdRefs.store(1, std::memory_order_relaxed);
    folder->listing = readListing(folder, worker, nullptr);
    releaseFd(folder);
    release(folder);
}

// Reads the listing batch by batch. Every batch but the last goes to another job (its
// entries are stat'ed in parallel); inline, every batch is processed here.
std::uint64_t ScanWalker::readListing(Folder* folder, Worker& worker,
                                      std::vector<Folder*>* inlineChildren) {
    std::uint64_t index = 0;
    long bytes = DirReader::readBatch(folder->fd, worker.buffer.get(), DirReader::kBatchBytes);
    while (bytes > 0) {
        if (inlineChildren) {
            index +=
                processBatch(folder, worker.buffer.get(), bytes, index, worker, inlineChildren);
            bytes = DirReader::readBatch(folder->fd, worker.buffer.get(), DirReader::kBatchBytes);
            continue;
        }
        const long next =
            DirReader::readBatch(folder->fd, worker.spare.get(), DirReader::kBatchBytes);
        if (next <= 0) {
            index += processBatch(folder, worker.buffer.get(), bytes, index, worker, nullptr);
            break;
        }
        auto* batch = new Batch{std::move(worker.buffer), bytes, index, false};
        DirReader::forEachEntry(batch->data.get(), bytes,
                                [&](const DirReader::Entry&) { ++index; });
        worker.buffer = std::make_unique<char[]>(DirReader::kBatchBytes);
        folder->pending.fetch_add(1, std::memory_order_relaxed);
        folder->fdRefs.fetch_add(1, std::memory_order_relaxed);
        pool_->push(worker.index, folder->priority, Job{folder, batch});
        std::swap(worker.buffer, worker.spare);
        bytes = next;
    }
    return index;
}

void ScanWalker::runBatch(Folder* folder, Batch* batch, Worker& worker) {
    processBatch(folder, batch->data.get(), batch->bytes, batch->base, worker, nullptr);
    if (!batch->isRoot) delete batch;
    releaseFd(folder);
    release(folder);
}

std::uint64_t ScanWalker::processBatch(Folder* folder, const char* data, long bytes,
                                       std::uint64_t base, Worker& worker,
                                       std::vector<Folder*>* inlineChildren) {
    // Subfolders found here go to the pool together once the batch is merged.
    worker.children.clear();
    Local local{0, 0, &worker.nodes, &worker.marks,
                inlineChildren ? inlineChildren : &worker.children};
    worker.marks.clear();
    worker.nodes.clear();
    std::uint64_t index = base;
    DirReader::forEachEntry(data, bytes, [&](const DirReader::Entry& entry) {
        if (!cancelled_.load(std::memory_order_relaxed)) {
            if (folder->isPackageWalk)
                processPackageEntry(folder, entry, local);
            else
                processEntry(folder, entry, index, local, worker);
        }
        ++index;
    });
    merge(folder, local);
    if (!inlineChildren && !worker.children.empty()) {
        folder->fdRefs.fetch_add(static_cast<int>(worker.children.size()),
                                 std::memory_order_relaxed);
        worker.jobs.clear();
        for (Folder* child : worker.children)
            worker.jobs.push_back(Job{child, nullptr});
        pool_->pushAll(worker.index, worker.jobs.begin(), worker.jobs.end(),
                       [](const Job& job) { return job.folder->priority; });
    }
    return index - base;
}

bool ScanWalker::isSkipped(const Folder* folder, std::string_view name, Worker& worker) const {
    if (rules_.skipsName(name)) return true;
    if (rules_.trashStep(folder->trashStep, name) == ScanRules::kIsTrash) return true;
    if (!folder->mayExclude) return false;
    worker.path.assign(folder->path);
    if (folder->path != "/") worker.path += '/';
    worker.path += name;
    return rules_.isExcluded(worker.path);
}

// Steps 5.3 to 5.15 of the Part for one entry of a walked folder.
void ScanWalker::processEntry(Folder* folder, const DirReader::Entry& entry, std::uint64_t index,
                              Local& local, Worker& worker) {
    const bool isTop = folder->depth == 0;
    const auto passOver = [&](TopKind kind) {
        if (isTop) {
            tops_[index].kind = kind;
            setTopReady(index);
        } else {
            local.marks->push_back(Folder::Mark{index, nullptr});
        }
    };
    // Below the top level a symbolic link and a skipped entry are alike, so the name tests
    // go first and save the stat of a skipped entry.
    if (entry.type == DirReader::Type::Symlink) return passOver(TopKind::Symlink);
    if (!isTop && isSkipped(folder, entry.name, worker)) return passOver(TopKind::Skipped);
    const char* name = entry.name.data(); // NUL-terminated in the listing
    EntryStat info;
    const bool hasValues = statEntry(folder->fd, name, info);
    if (hasValues && S_ISLNK(info.mode)) return passOver(TopKind::Symlink);
    if (isTop && isSkipped(folder, entry.name, worker)) return passOver(TopKind::Skipped);
    if (isTop && rules_.isRootOnly(entry.name)) return passOver(TopKind::RootOnly);

    const bool isFolder = hasValues && S_ISDIR(info.mode);
    const bool isPackage = ScanRules::isPackageName(entry.name);
    const double time = hasValues ? info.mtime : 0;
    if (hasValues) local.mtime = std::max(local.mtime, time);
    if (isFolder) {
        // A package folder is collapsed into one node unless packages are expanded.
        const bool collapsed = isPackage && !expandPackages_;
        Folder* child = makeChild(folder, entry.name, collapsed, index);
        child->device = info.device;
        child->inode = info.inode;
        child->isCycle = info.isMountRoot && closesCycle(folder, info);
        if (collapsed) {
            child->ownBytes = info.allocated;
            child->ownTime = time;
            if (isTop) child->topSlot = index;
        } else {
            child->mtime = std::max(0.0, time);
            local.marks->push_back(Folder::Mark{index, child});
        }
        local.children->push_back(child);
        return;
    }
    // A file, a package that is no folder, or an entry without values (vanished): its
    // allocated bytes, read again when the values could not be.
    std::int64_t own = info.allocated;
    if (!hasValues) {
        EntryStat again;
        own = statEntry(folder->fd, name, again) ? again.allocated : 0;
    }
    local.size += own;
    if (folder->nodesBelow &&
        (isPackage || own >= DiskScanner::kSmallFileBytes || folder->holdsPersonal))
        local.nodes->push_back(ScanAccumulator::fileNode(
            entry.name, ScanAccumulator::childPath(folder->path, entry.name), own, isPackage,
            time));
    if (isTop) {
        tops_[index].kind = TopKind::Added;
        setTopReady(index);
    }
}

// The package walk: every entry that is neither a link nor a folder adds its bytes.
void ScanWalker::processPackageEntry(Folder* folder, const DirReader::Entry& entry, Local& local) {
    if (entry.type == DirReader::Type::Symlink) return;
    EntryStat info;
    if (!statEntry(folder->fd, entry.name.data(), info) || S_ISLNK(info.mode)) return;
    if (!S_ISDIR(info.mode)) {
        local.size += info.allocated;
        return;
    }
    Folder* child = makeChild(folder, entry.name, true, 0);
    child->device = info.device;
    child->inode = info.inode;
    child->isCycle = info.isMountRoot && closesCycle(folder, info);
    local.children->push_back(child);
}

ScanWalker::Folder* ScanWalker::makeChild(Folder* parent, std::string_view name, bool packageMode,
                                          std::uint64_t index) {
    auto* child = new Folder;
    child->parent = parent;
    child->name = std::string(name);
    child->index = index;
    child->depth = parent->depth + 1;
    child->priority =
        parent->depth == 0
            ? static_cast<std::uint32_t>(std::min<std::uint64_t>(index + 1, UINT32_MAX))
            : parent->priority;
    child->isPackageWalk = packageMode;
    child->hasNode = parent->nodesBelow;
    if (child->hasNode || (!packageMode && rules_.hasPrefixes()))
        child->path = ScanAccumulator::childPath(parent->path, name);
    if (!packageMode) {
        // Nothing below an application bundle met inside the walk gets a node (Part 1.104,
        // adding an entry, step 2.5), nor anything below the depth limit.
        child->nodesBelow = parent->nodesBelow && child->depth < DiskScanner::kMaxDepth &&
                            !ScanRules::isAppName(name);
        child->holdsPersonal = FileKindRules::isImportant(name);
        child->trashStep = rules_.trashStep(parent->trashStep, name);
        child->mayExclude = rules_.hasPrefixes() && rules_.mayExcludeIn(child->path);
    }
    parent->pending.fetch_add(1, std::memory_order_relaxed);
    return child;
}

void ScanWalker::merge(Folder* folder, Local& local) {
    if (local.size == 0 && local.mtime == 0 && local.nodes->empty() && local.marks->empty()) return;
    std::lock_guard lock(folder->lock);
    folder->size += local.size;
    folder->mtime = std::max(folder->mtime, local.mtime);
    if (folder->nodes.empty())
        folder->nodes.swap(*local.nodes);
    else
        std::move(local.nodes->begin(), local.nodes->end(), std::back_inserter(folder->nodes));
    folder->marks.insert(folder->marks.end(), local.marks->begin(), local.marks->end());
}

// Drops one hold on `folder`; the last completes it, and so on up the parents. A loop, not
// a recursion: a chain of folders can be deeper than any stack.
void ScanWalker::release(Folder* folder) {
    while (folder && folder->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Folder* parent = folder->parent;
        complete(folder);
        folder = parent;
    }
}

void ScanWalker::complete(Folder* folder) {
    Folder* parent = folder->parent;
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
            if (folder->hasNode) parent->nodes.push_back(std::move(node));
        }
        if (folder->topSlot != SIZE_MAX) setTopReady(folder->topSlot);
        delete folder;
        return;
    }
    auto& marks = folder->marks;
    const auto byIndex = [](const Folder::Mark& a, const Folder::Mark& b) {
        return a.index < b.index;
    };
    if (!std::is_sorted(marks.begin(), marks.end(), byIndex))
        std::sort(marks.begin(), marks.end(), byIndex);
    std::uint64_t descendants = folder->listing;
    bool hasSkips = false;
    for (const Folder::Mark& mark : marks) {
        if (!mark.child) {
            hasSkips = true;
            continue;
        }
        descendants += mark.child->descendants;
        hasSkips = hasSkips || !mark.child->skips.empty();
    }
    folder->descendants = descendants;
    if (hasSkips && folder->depth > 0) {
        // Pre-order positions below this folder: an entry's listing index plus one, plus
        // the entries below the walked subfolders listed before it.
        std::uint64_t before = 0;
        for (const Folder::Mark& mark : marks) {
            const std::uint64_t position = 1 + mark.index + before;
            if (!mark.child) {
                folder->skips.push_back(position);
                continue;
            }
            for (const std::uint64_t below : mark.child->skips)
                folder->skips.push_back(position + below);
            before += mark.child->descendants;
        }
    }
    for (const Folder::Mark& mark : marks)
        delete mark.child;
    marks.clear();
    marks.shrink_to_fit();
    DiskNode node;
    if (folder->hasNode)
        node = ScanAccumulator::folderNode(folder->name, std::move(folder->path), folder->size,
                                           folder->mtime, static_cast<int>(folder->depth),
                                           parent ? std::string_view(parent->name) : "",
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
        if (folder->hasNode) parent->nodes.push_back(std::move(node));
        return;
    }
    tree_ = std::move(node);
    rootDone_.store(true);
    std::lock_guard lock(waitMutex_);
    wait_.notify_all();
}

// The walk of one subtree by one thread that keeps one folder open at a time: used when
// the process holds many folder descriptors (very deep or wide trees). It lists a folder
// whole, then enters its subfolders one by one, closing the folder meanwhile and opening
// it again through ".." (checked by device and inode) for the next one.
void ScanWalker::runInline(Folder* top, int fd, Worker& worker) {
    struct Frame {
        Folder* folder;
        std::vector<Folder*> children;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](Folder* folder, int folderFd) {
        folder->fd = folderFd;
        Frame frame{folder, {}, 0};
        folder->listing = readListing(folder, worker, &frame.children);
        stack.push_back(std::move(frame));
    };
    enter(top, fd);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Folder* folder = frame.folder;
        if (frame.next < frame.children.size()) {
            Folder* child = frame.children[frame.next++];
            int childFd = -1;
            if (folder->fd >= 0 && !child->isCycle && !cancelled_.load(std::memory_order_relaxed))
                childFd = openFolder(folder->fd, child->name.c_str());
            if (childFd < 0) {
                release(child);
                continue;
            }
            closeFolder(folder->fd);
            folder->fd = -1;
            enter(child, childFd);
            continue;
        }
        const int doneFd = folder->fd;
        folder->fd = -1;
        stack.pop_back();
        // The parent is opened again even when it has no further subfolder: its own parent
        // is reached through it.
        if (!stack.empty() && doneFd >= 0)
            stack.back().folder->fd = reopenParent(doneFd, *stack.back().folder);
        if (doneFd >= 0) closeFolder(doneFd);
        release(folder);
    }
}

int ScanWalker::reopenParent(int childFd, const Folder& parent) const {
    const int fd = openFolder(childFd, "..");
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || deviceOf(info.st_dev) != parent.device ||
        info.st_ino != parent.inode) {
        // The folder moved while the walk was below it: the rest of it is passed over.
        closeFolder(fd);
        return -1;
    }
    return fd;
}
