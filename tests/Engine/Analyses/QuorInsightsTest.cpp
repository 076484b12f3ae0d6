// SPDX-License-Identifier: MIT
#include "Engine/Analyses/QuorInsights.hpp"

#include "Engine/Scan/DeepWalk.hpp"

#include "support/IsolatedHome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A link, with the folders above it.
void link(const std::string& target, const std::string& path) {
    // Creates the link's parent folders first, using everything before the last slash.
    Fixture::makeDirs(path.substr(0, path.rfind('/')));
    Fixture::symlink(target, path);
}

// Sorts by path, because the tests compare contents and not walk order.
std::vector<DeadLink> sorted(std::vector<DeadLink> links) {
    std::sort(links.begin(), links.end(),
              [](const DeadLink& a, const DeadLink& b) { return a.path < b.path; });
    return links;
}

TEST(QuorInsights, ReportsLinksWhoseTargetIsGone) {
    TempDir dir;
    TempDir outside;
    const std::string root = dir / "root";
    Fixture::writeText(root + "/real.txt", "x");
    Fixture::makeDirs(root + "/real-folder");
    // A relative target resolves from the link's own folder. "../real.txt" from "deep" reaches
    // root/real.txt and is live, while "missing/x" is dead.
    link("missing/x", root + "/relative");
    link("/nonexistent/abs", root + "/deep/er/absolute");
    link("real.txt", root + "/to-file");
    link("real-folder", root + "/to-folder");
    link("../real.txt", root + "/deep/up");
    // Two links pointing at each other never resolve, and both count as dead.
    link("loop-b", root + "/loop-a");
    link("loop-a", root + "/loop-b");
    // A name holding a newline and a 0xff byte must be reported byte for byte.
    link("gone", root + "/deep/name \n\xff");
    link("gone", root + "/Link.app"); // a link is judged as a link, whatever its name
    // What lies behind a link to a folder is not walked.
    link("nothing", outside / "broken-outside");
    // "to-outside" resolves, and the broken link behind it is not reported because the walk does
    // not follow it.
    link(outside.path(), root + "/to-outside");

    // Each entry holds the name, the full path, the link text as stored rather than resolved, and
    // the kind "symlink".
    const std::vector<DeadLink> expected{
        {"Link.app", root + "/Link.app", "gone", "symlink"},
        {"absolute", root + "/deep/er/absolute", "/nonexistent/abs", "symlink"},
        {"name \n\xff", root + "/deep/name \n\xff", "gone", "symlink"},
        {"loop-a", root + "/loop-a", "loop-b", "symlink"},
        {"loop-b", root + "/loop-b", "loop-a", "symlink"},
        {"relative", root + "/relative", "missing/x", "symlink"},
    };
    EXPECT_EQ(sorted(QuorInsights::deadLinks(root, 200)), expected);
    // A trailing slash on the root gives the same paths.
    EXPECT_EQ(sorted(QuorInsights::deadLinks(root + "/", 200)), expected);
    // The root may itself be reached through a link; paths keep the root as given.
    link(root, dir / "via-link");
    const auto viaLink = QuorInsights::deadLinks(dir / "via-link", 200);
    ASSERT_EQ(viaLink.size(), expected.size());
    // Paths begin with the root as given, not with its resolved target.
    EXPECT_EQ(viaLink.front().path.rfind(dir / "via-link/", 0), 0u);
    // A missing root yields an empty list.
    EXPECT_TRUE(QuorInsights::deadLinks(dir / "missing", 200).empty());
}

TEST(QuorInsights, KeepsOutOfPackagesTrashesAndSkippedFolders) {
    IsolatedHome home;
    // Each of these folders is skipped whole, bundle suffixes regardless of case, so the links
    // inside are never reported.
    for (const char* folder :
         {"Some.APP", "Photos.photoslibrary", "disk.sparsebundle", ".Trashes", "Backups.backupdb",
          ".Trash", ".Trash-1000", ".local/share/Trash/files"}) {
        link("gone", home.home() + "/" + folder + "/broken");
    }
    // Only exact names count: ".Trashes-not", a plain "Trash" folder and a link named ".Trash-me"
    // are still reported.
    link("gone", home.home() + "/.Trashes-not/broken");
    link("gone", home.home() + "/Trash/broken"); // not the home trash
    link("gone", home.home() + "/.Trash-me");    // not a trash name
    const auto found = sorted(QuorInsights::deadLinks(home.home(), 200));
    std::vector<std::string> paths;
    for (const DeadLink& link : found)
        paths.push_back(link.path);
    EXPECT_EQ(paths, (std::vector<std::string>{home.home() + "/.Trash-me",
                                               home.home() + "/.Trashes-not/broken",
                                               home.home() + "/Trash/broken"}));
}

TEST(QuorInsights, StopsAtTheLimit) {
    TempDir dir;
    for (int i = 0; i < 300; ++i)
        link("gone", dir / ("folder" + std::to_string(i % 7)) + "/l" + std::to_string(i));
    // 300 links spread over seven folders all fit under a limit of 1000.
    const auto all = QuorInsights::deadLinks(dir.path(), 1000);
    ASSERT_EQ(all.size(), 300u);
    const auto first = QuorInsights::deadLinks(dir.path(), 200);
    // A limit of 200 returns exactly the first 200 of the full list in the same order, so the walk
    // order repeats between runs.
    EXPECT_EQ(first, std::vector<DeadLink>(all.begin(), all.begin() + 200));
    EXPECT_TRUE(QuorInsights::deadLinks(dir.path(), 0).empty());
    // Zero and negative limits give nothing.
    EXPECT_TRUE(QuorInsights::deadLinks(dir.path(), -1).empty());
    // A folder holding only broken links yields no offloaded entries.
    EXPECT_TRUE(QuorInsights::offloaded(dir.path(), 200).empty());
}

std::size_t openDescriptors() {
    std::size_t count = 0;
    // The count includes ".", ".." and the descriptor opendir itself holds. That constant cancels
    // out, since only differences between calls are compared.
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (::readdir(fds))
            ++count;
        ::closedir(fds);
    }
    return count;
}

// A chain of folders "dd" made relative to descriptors, so that it can be deeper than
// PATH_MAX allows a path to be, with a broken link "link" at each of `linkLevels`.
void makeChain(const std::string& top, int depth, const std::vector<int>& linkLevels) {
    // Each level opens "dd" relative to the previous descriptor and then closes that one. No path
    // string ever passes PATH_MAX, and one descriptor stays open at a time.
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level <= depth && fd >= 0; ++level) {
        ::mkdirat(fd, "dd", 0755);
        const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd >= 0 && std::count(linkLevels.begin(), linkLevels.end(), level))
            ::symlinkat("gone", fd, "link");
    }
    if (fd >= 0) ::close(fd);
}

// The walk holds at most one open folder per level it enters, whatever the depth below
// it; the links within that many levels are found.
TEST(QuorInsights, ChainsDeeperThanPathMaxKeepTheWalkBounded) {
    TempDir dir;
    // With a PATH_MAX of 4096, depth is 1367, and 1367 x 3 = 4101 characters of "/dd" alone pass
    // the limit.
    const int depth = 2 + PATH_MAX / 3; // each level adds "/dd"
    // Links sit at level 10, at one level above the open-depth limit, and at the bottom.
    makeChain(dir.path(), depth, {10, DeepWalk::kMaxOpenDepth - 1, depth});
    const std::size_t before = openDescriptors();
    std::size_t peak = 0;
    std::size_t asked = 0;
    // The cancel check doubles as a probe that samples open descriptors during the walk.
    const auto links = QuorInsights::deadLinks(dir.path(), 200, [&] {
        ++asked;
        peak = std::max(peak, openDescriptors());
        return false;
    });
    // The peak may exceed the starting count by one descriptor per open level plus two.
    EXPECT_LE(peak, before + DeepWalk::kMaxOpenDepth + 2);
    EXPECT_GE(asked, static_cast<std::size_t>(DeepWalk::kMaxOpenDepth));
    // Only the links at levels 10 and kMaxOpenDepth - 1 are found. The one at the bottom lies
    // beyond the levels the walk opens.
    ASSERT_EQ(links.size(), 2u);
    // Ten levels of "/dd" make 30 characters, and "/link" adds 5.
    EXPECT_EQ(links[0].path.size(), dir.path().size() + 10 * 3 + 5);
    EXPECT_EQ(links[1].destination, "gone");
    // Every descriptor the walk opened is closed by the end.
    EXPECT_EQ(openDescriptors(), before);
}

TEST(QuorInsights, StopsOnceCancelled) {
    TempDir dir;
    for (int i = 0; i < 50; ++i)
        link("gone", dir / ("folder" + std::to_string(i % 5)) + "/l" + std::to_string(i));
    int asked = 0;
    // A check that is true at once stops the walk after one call with nothing found.
    EXPECT_TRUE(QuorInsights::deadLinks(dir.path(), 200, [&] { return ++asked > 0; }).empty());
    EXPECT_EQ(asked, 1);
    int calls = 0;
    // The check turns true on its 13th call, after which the walk asks no more and has found fewer
    // than 12 links.
    const auto some = QuorInsights::deadLinks(dir.path(), 200, [&] { return ++calls > 12; });
    EXPECT_LT(some.size(), 12u);
    EXPECT_EQ(calls, 13);
}

} // namespace
