// SPDX-License-Identifier: MIT
// DiskScanner::scan walks in parallel: its tree and callbacks equal those of a simple
// sequential walk, on random trees, deep chains, wide folders and under
// pressure on folder descriptors.
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Scan/ScanWalker.hpp"

#include "ScanReference.hpp"
#include "support/TempDir.hpp"

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::int64_t kKiB = 1024;

// A random tree of a few thousand entries: folders to depth 16, sizes around the 256 KiB
// threshold, personal folders, packages, links, skipped names and one folder of 120 files
// of distinct sizes (so the 80-child cut keeps the same children in any walk).
class RandomTree {
public:
    RandomTree(const std::string& root, unsigned seed)
        : root_(root)
        , random_(seed) {
        const char* tops[] = {"Documents",
                              "Downloads",
                              "Projects",
                              "Music",
                              "lib",
                              "Tool.app",
                              "Photos.photoslibrary",
                              "src",
                              "data"};
        for (const char* top : tops)
            folder(root_ + "/" + top, 1);
        Fixture::allocateFile(root_ + "/top.bin", 300 * kKiB);
        Fixture::symlink(root_ + "/Projects", root_ + "/projects-link");
        for (int i = 0; i < 120; ++i)
            Fixture::allocateFile(root_ + "/data/wide/f" + std::to_string(i),
                                  256 * kKiB + i * 4 * kKiB);
        std::string chain = root_ + "/src";
        for (int depth = 2; depth <= 16; ++depth) {
            chain += "/level" + std::to_string(depth);
            Fixture::allocateFile(chain + "/file.bin", pick(0, 2) ? 4 * kKiB : 300 * kKiB);
        }
    }
    int entries() const { return entries_; }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::int64_t size() {
        const int roll = pick(0, 99);
        if (roll < 55) return pick(0, 8) * 1000;
        if (roll < 80) return (pick(200, 330)) * kKiB + pick(0, 4095);
        return pick(8, 200) * kKiB;
    }

    void folder(const std::string& path, int depth) {
        Fixture::makeDirs(path);
        ++entries_;
        const int files = pick(3, 40);
        for (int i = 0; i < files; ++i) {
            const char* extensions[] = {".bin", ".mp4", ".jpg", ".TMP", ".app", ".txt", ""};
            const std::string name = "f" + std::to_string(i) + extensions[pick(0, 6)];
            Fixture::allocateFile(path + "/" + name, size());
            ++entries_;
        }
        if (pick(0, 3) == 0) {
            Fixture::symlink(pick(0, 1) ? path : "missing", path + "/link" + std::to_string(depth));
            ++entries_;
        }
        if (pick(0, 9) == 0) {
            Fixture::allocateFile(path + "/.Trash/gone.bin", 300 * kKiB);
            ++entries_;
        }
        if (depth >= 7 || entries_ > 4000) return;
        const int folders = pick(0, depth < 3 ? 6 : 3);
        const char* names[] = {"Documents",         "Movies",       "cache", "Inner.app",
                               "Lib.photoslibrary", "node_modules", "x"};
        for (int i = 0; i < folders; ++i)
            folder(path + "/" + names[pick(0, 6)] + std::to_string(i), depth + 1);
    }

    std::string root_;
    std::mt19937 random_;
    int entries_ = 0;
};

std::vector<DiskScanner::ScanOptions> optionVariants(const std::string& root) {
    std::vector<DiskScanner::ScanOptions> variants(4);
    variants[1].extraNames = {"node_modules", "cache2"};
    variants[1].extraSuffixes = {".tmp", ".mp4"};
    variants[2].extraPrefixes = {root + "/Documents/", root + "/lib/x0", root + "/missing"};
    variants[3].expandPackages = true;
    return variants;
}

class FolderBudget {
public:
    explicit FolderBudget(long budget) { ScanWalker::setOpenFolderBudget(budget); }
    ~FolderBudget() { ScanWalker::setOpenFolderBudget(0); }
};

TEST(DiskScannerParallel, RandomTreesEqualTheSequentialWalk) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TempDir dir;
        const RandomTree tree(dir.path(), seed);
        ASSERT_GT(tree.entries(), 1500) << seed;
        for (const DiskScanner::ScanOptions& options : optionVariants(dir.path()))
            ScanReference::expectLikeReference(dir.path(), options);
    }
}

// A personal folder keeps its small files as children: 400 of distinct sizes are cut down
// to the 80 largest while the walk runs, the others counted in the remainder.
TEST(DiskScannerParallel, WideFoldersAreCutAsTheyGo) {
    TempDir dir;
    for (int i = 1; i <= 400; ++i)
        Fixture::allocateFile(dir / ("Downloads/f" + std::to_string(i)), i * 4 * kKiB);
    ScanReference::expectLikeReference(dir.path(), {});
    const DiskNode tree = DiskScanner::scan(dir.path());
    ASSERT_EQ(tree.children.size(), 1u);
    ASSERT_EQ(tree.children[0].children.size(), 81u);
    EXPECT_EQ(tree.children[0].children.back().name, "+ 320 more");
}

TEST(DiskScannerParallel, FewOpenFoldersGiveTheSameTree) {
    TempDir dir;
    const RandomTree tree(dir.path(), 7);
    const FolderBudget budget(1);
    for (const DiskScanner::ScanOptions& options : optionVariants(dir.path()))
        ScanReference::expectLikeReference(dir.path(), options);
}

std::int64_t makeChain(const std::string& root, int depth);

// Runs `check` in a child process whose limit of open files is `limit`; false when it
// fails or the limit cannot be set.
bool withOpenFileLimit(rlim_t limit, const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit low{limit, limit};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The process runs out of descriptors: the walk keeps going with fewer and loses nothing.
TEST(DiskScannerParallel, RunningOutOfDescriptorsLosesNothing) {
    TempDir dir;
    const RandomTree tree(dir.path(), 9);
    Fixture::makeDirs(dir / "chain");
    ASSERT_GT(makeChain(dir / "chain", 300), 0);
    const DiskNode expected = ScanReference::canonical(ScanReference::scan(dir.path(), {}).tree);
    // A sanitizer's dynamic type check reads memory through a pipe on a cache miss, which
    // fails once descriptors run out; a first walk with room to spare fills its cache.
    ASSERT_EQ(ScanReference::canonical(DiskScanner::scan(dir.path())), expected);
    // Twelve descriptors: the standard three, the root and a few for the walk's threads.
    EXPECT_TRUE(withOpenFileLimit(
        12, [&] { return ScanReference::canonical(DiskScanner::scan(dir.path())) == expected; }));
}

// Builds a chain of `depth` folders relative to descriptors, so that its paths can be
// longer than PATH_MAX, with a file of real blocks at the bottom.
std::int64_t makeChain(const std::string& root, int depth) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, "dd", 0755);
        const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0) return -1;
    const int file = ::openat(fd, "bottom.bin", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    std::vector<char> data(300 * kKiB, 'x');
    const bool written =
        file >= 0 && ::write(file, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    struct stat info {};
    ::fstat(file, &info);
    ::close(file);
    ::close(fd);
    return written ? static_cast<std::int64_t>(info.st_blocks) * 512 : -1;
}

TEST(DiskScannerParallel, ChainsDeeperThanPathMax) {
    TempDir dir;
    const int depth = 2 + PATH_MAX / 3; // each level adds "/dd"
    Fixture::makeDirs(dir / "chain");
    const std::int64_t bytes = makeChain(dir / "chain", depth);
    ASSERT_GT(bytes, 0);
    for (long budget : {0L, 1L}) {
        const FolderBudget limit(budget);
        std::vector<ScanReference::Event> events;
        const DiskNode tree = DiskScanner::scan(dir.path(), ScanReference::recording(events));
        EXPECT_EQ(tree.size, bytes) << budget;
        const DiskNode* node = &tree;
        for (int level = 0; level < 12 && !node->children.empty(); ++level)
            node = &node->children.front();
        EXPECT_EQ(node->size, bytes);
        EXPECT_TRUE(node->children.empty());
        // One text per 1500 entries, as the chain is one top-level entry.
        const auto steps = std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e.isText && e.text.find("Mapping") != std::string::npos;
        });
        EXPECT_EQ(steps, (depth + 2) / 1500);
    }
}

TEST(DiskScannerParallel, FolderOfOneHundredThousandEntries) {
    TempDir dir;
    Fixture::makeDirs(dir / "wide");
    const int fd = ::open((dir / "wide").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 100000; ++i)
        ::close(::openat(fd, ("entry-" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC,
                         0644));
    ::close(fd);
    Fixture::writeFile(dir / "wide/zz-large.bin", 512 * kKiB);
    std::vector<ScanReference::Event> events;
    const DiskNode tree = DiskScanner::scan(dir.path(), ScanReference::recording(events));
    EXPECT_EQ(tree.size, Fixture::allocatedBytes(dir / "wide/zz-large.bin"));
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(tree.children[0].children.size(), 1u);
    const auto steps = std::count_if(events.begin(), events.end(), [](const auto& e) {
        return e.isText && e.text == "0%  Mapping wide";
    });
    EXPECT_EQ(steps, 100002 / 1500);
}

TEST(DiskScannerParallel, ScansRunAtTheSameTime) {
    TempDir dir;
    const RandomTree tree(dir.path(), 11);
    const DiskNode expected = ScanReference::canonical(DiskScanner::scan(dir.path()));
    std::vector<std::future<DiskNode>> scans;
    for (int i = 0; i < 4; ++i)
        scans.push_back(
            std::async(std::launch::async, [&] { return DiskScanner::scan(dir.path()); }));
    for (auto& scan : scans)
        EXPECT_TRUE(ScanReference::canonical(scan.get()) == expected);
}

bool holdsItsChildren(const DiskNode& node) {
    std::int64_t sum = 0;
    for (const DiskNode& child : node.children) {
        if (!holdsItsChildren(child)) return false;
        sum += child.size;
    }
    return node.size >= sum && node.size >= 0;
}

// Entries that come and go while the walk runs: no crash, and every folder still holds at
// least what its children hold.
TEST(DiskScannerParallel, EntriesVanishingMidWalk) {
    TempDir dir;
    const RandomTree tree(dir.path(), 5);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        for (int round = 0; !stop.load(); ++round) {
            const std::string folder = dir / ("churn/r" + std::to_string(round % 7));
            Fixture::makeDirs(folder);
            for (int i = 0; i < 50; ++i)
                Fixture::writeText(folder + "/f" + std::to_string(i), "data");
            Fixture::removeTree(folder);
        }
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(holdsItsChildren(DiskScanner::scan(dir.path())));
    stop = true;
    churn.join();
}

} // namespace
