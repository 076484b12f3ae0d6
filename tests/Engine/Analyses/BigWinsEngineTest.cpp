// SPDX-License-Identifier: MIT
#include "Engine/Analyses/BigWinsEngine.hpp"

#include "support/NodeFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using NodeFixture::file;
using NodeFixture::folder;

constexpr std::int64_t kMiB = 1048576;
// A fixed "now" in Unix seconds keeps every age in these tests exact.
constexpr std::int64_t kNow = 1'750'000'000;

std::vector<std::string> pathsOf(const std::vector<TreeWin>& wins) {
    std::vector<std::string> paths;
    for (const TreeWin& win : wins)
        paths.push_back(win.path);
    return paths;
}

// Artefact folders are reported without looking inside them, so .next and __pycache__ never
// appear. Matching is case-sensitive, so "Node_modules" is not reported, and a file named Pods is
// not a folder. The 900 KiB small/node_modules is left out while the 1 MiB Pods folder is kept.
// Results run by size, 5, 3, 3, 1 MiB, and equal sizes keep tree order (.venv before venv). The
// root's own name does not make it a win.
TEST(BigWinsEngine, TreeWinsAreArtefactFoldersNeverDescended) {
    const DiskNode tree = folder(
        "/r/node_modules",
        {folder("/r/node_modules/.venv", {}, 3 * kMiB),
         folder(
             "/r/node_modules/app",
             {folder("/r/node_modules/app/node_modules",
                     {folder("/r/node_modules/app/node_modules/.next", {}, 2 * kMiB)}, 5 * kMiB),
              folder("/r/node_modules/app/small/node_modules",
                     {folder("/r/node_modules/app/small/node_modules/__pycache__", {}, 8 * kMiB)},
                     900 * 1024)}),
         folder("/r/node_modules/Node_modules", {}, 9 * kMiB),
         file("/r/node_modules/Pods", 9 * kMiB), folder("/r/node_modules/Pods", {}, kMiB),
         folder("/r/node_modules/venv", {}, 3 * kMiB)});

    const auto wins = BigWinsEngine::findTreeWins(tree);
    EXPECT_EQ(pathsOf(wins),
              (std::vector<std::string>{"/r/node_modules/app/node_modules", "/r/node_modules/.venv",
                                        "/r/node_modules/venv", "/r/node_modules/Pods"}));
    // A win carries its path, its name, its size, a category and how to recreate it.
    EXPECT_EQ(wins[1], (TreeWin{"/r/node_modules/.venv", ".venv", 3 * kMiB, "Python virtualenvs",
                                "Recreated with pip/uv/poetry install"}));
    EXPECT_EQ(BigWinsEngine::artifactDirs().size(), 19u);
    EXPECT_EQ(BigWinsEngine::localSnapshotCount(), 0);
}

// A file of `size` bytes (sparse: the walk reads the logical size) modified at `mtime`.
void makeFile(const std::string& path, std::int64_t size, double mtime) {
    const std::size_t slash = path.rfind('/');
    Fixture::makeDirs(path.substr(0, slash));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    // Sets access and modification times to the same value. A failed ASSERT leaves this void
    // helper early.
    const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

// Points the data folder (and with it the home trash) into the test's tree.
class DataHome {
public:
    // Remembers whether the variable was set at all, so the destructor can unset it instead of
    // setting it to an empty string.
    explicit DataHome(const std::string& path) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHome() {
        if (previous_)
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> previous_;
};

// Only files of at least kLargeBytes and more than 30 days (2592000 s) old are kept, so exactly 30
// days is out and one second more is in. The home trash, .Trash-1000 and .Trash are skipped, but
// .Trash-me is walked. Links and the fifo add nothing. Sizes are allocated bytes and times are in
// milliseconds. A missing folder gives an empty list.
TEST(BigWinsEngine, LargeOldFilesFromAWalkOfTheScope) {
    TempDir dir;
    const DataHome data(dir / ".local/share");
    const double old = kNow - 40 * 86400;
    const std::int64_t large = BigWinsEngine::kLargeBytes;

    // Only this file has real blocks behind it; the later makeFile keeps its size and sets its
    // age.
    Fixture::writeFile(dir / "real.iso", large); // allocated, so it sorts first
    makeFile(dir / "real.iso", large, old);
    makeFile(dir / "almost.bin", large - 1, old);
    makeFile(dir / "sub/exactly-30-days.mov", large, kNow - 2592000);
    makeFile(dir / "sub/a-second-more.mov", large, kNow - 2592001);
    makeFile(dir / "sub/deeper/recent.bin", large, kNow - 60);
    // Lies inside the data folder set by DataHome, so it is the home trash the walk must skip.
    makeFile(dir / ".local/share/Trash/files/old.bin", large, old);
    makeFile(dir / ".Trash-1000/old.bin", large, old);
    makeFile(dir / ".Trash/old.bin", large, old);
    makeFile(dir / ".Trash-me/kept.bin", large, old);
    // Links to a qualifying file and folder must not add entries, which keeps the total at three.
    Fixture::symlink(dir / "real.iso", dir / "link.iso");
    Fixture::symlink(dir / "sub", dir / "linked-folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    const auto files = BigWinsEngine::largeOld(dir.path(), kNow);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0],
              (LargeOldFile{"real.iso", dir / "real.iso", Fixture::allocatedBytes(dir / "real.iso"),
                            "disk", static_cast<std::int64_t>(old) * 1000}));
    const std::set<std::string> rest{files[1].path, files[2].path};
    EXPECT_EQ(rest,
              (std::set<std::string>{dir / "sub/a-second-more.mov", dir / ".Trash-me/kept.bin"}));
    const auto second = files[1].name == "a-second-more.mov" ? files[1] : files[2];
    EXPECT_EQ(second.mtimeMs, (kNow - 2592001) * 1000);
    EXPECT_EQ(second.kind, "video");

    EXPECT_TRUE(BigWinsEngine::largeOld(dir / "missing", kNow).empty());
}

// At most 80 files are returned. A callback that returns true on its 31st call leaves 30.
TEST(BigWinsEngine, OnlyTheFirstEightyFoundAreExamined) {
    TempDir dir;
    for (int i = 0; i < 100; ++i)
        makeFile(dir / ("f" + std::to_string(i) + ".bin"), BigWinsEngine::kLargeBytes, kNow - 1e7);
    EXPECT_EQ(BigWinsEngine::largeOld(dir.path(), kNow).size(), 80u);
    int asked = 0;
    EXPECT_EQ(BigWinsEngine::largeOld(dir.path(), kNow, [&] { return ++asked > 30; }).size(), 30u);

    // The same cap holds for a given list, and 81 copies of one path are not merged first.
    std::vector<std::string> listed(81, dir / "f0.bin");
    EXPECT_EQ(BigWinsEngine::largeOldAmong(listed, kNow).size(), 80u);
}

TEST(BigWinsEngine, UnreadableListedPathsAreLeftOutAndEqualSizesKeepTheirOrder) {
    TempDir dir;
    makeFile(dir / "b.bin", 10, kNow - 1e7);
    makeFile(dir / "a.bin", 10, kNow - 1e7);
    // A path that cannot be read is dropped, and files of equal size keep the order they were
    // listed in (b before a).
    const auto files =
        BigWinsEngine::largeOldAmong({dir / "gone.bin", dir / "b.bin", dir / "a.bin"}, kNow);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "b.bin");
    EXPECT_EQ(files[1].name, "a.bin");
}

} // namespace
