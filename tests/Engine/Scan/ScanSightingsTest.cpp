// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanSightings.hpp"

#include "Engine/Analyses/BigWinsEngine.hpp"
#include "Engine/Analyses/QuorInsights.hpp"
#include "Engine/Scan/DiskScanner.hpp"

#include "support/IsolatedHome.hpp"
#include "support/TmpfsMount.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double kNow = 1.9e9;
constexpr std::int64_t kLarge = BigWinsEngine::kLargeBytes;

void link(const std::string& target, const std::string& path) {
    Fixture::makeDirs(path.substr(0, path.rfind('/')));
    Fixture::symlink(target, path);
}

// A file of `bytes` that holds no blocks, last changed long before kNow.
void largeFile(const std::string& path, std::int64_t bytes = kLarge) {
    Fixture::writeText(path, "");
    ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Broken links and large files everywhere the scan and the looks treat alike or apart.
void makeTree(const std::string& root) {
    for (int i = 0; i < 260; ++i) {
        const std::string folder =
            root + "/f" + std::to_string(i % 9) + "/g" + std::to_string(i % 4);
        link("gone-" + std::to_string(i), folder + "/broken" + std::to_string(i));
        if (i % 3 == 0) largeFile(folder + "/large" + std::to_string(i) + ".bin");
    }
    largeFile(root + "/f1/small.bin", kLarge - 1);
    Fixture::writeText(root + "/f2/real.txt", "x");
    link("real.txt", root + "/f2/to-real");
    link("/nonexistent/absolute", root + "/f2/absolute");
    link(root + "/f3", root + "/f2/to-folder");
    link("gone", root + "/f2/.Trash"); // a link the link look passes over by its name
    // Packages: links inside are never looked at; large files are.
    link("gone", root + "/Tool.app/Contents/broken");
    largeFile(root + "/Tool.app/Contents/payload.bin");
    largeFile(root + "/Photos.photoslibrary/original.mov");
    // Passed over by the scan and the looks alike.
    link("gone", root + "/f4/.Trashes/broken");
    largeFile(root + "/f4/.Trashes/large.bin");
    link("gone", root + "/f4/.Trash-1000/broken");
    // Passed over by the scan alone when asked: the looks still see them.
    link("gone", root + "/f5/node_modules/pkg/broken");
    largeFile(root + "/f5/node_modules/pkg/large.bin");
    largeFile(root + "/f6/clip.mp4");
    link("gone", root + "/f6/clip-link.mp4");
    link("gone", root + "/excluded/deep/broken");
    largeFile(root + "/excluded/deep/large.bin");
    Fixture::makeDirs(root + "/node_modules");
    largeFile(root + "/node_modules/top.bin");
    // Below the depth where the scanner keeps paths.
    std::string deep = root + "/f7";
    for (int level = 0; level < 16; ++level)
        deep += "/d" + std::to_string(level);
    link("gone", deep + "/broken");
    largeFile(deep + "/large.bin");
}

std::vector<DiskScanner::ScanOptions> optionVariants(const std::string& root) {
    std::vector<DiskScanner::ScanOptions> variants(5);
    variants[1].extraNames = {"node_modules", "Tool.app"};
    variants[2].extraSuffixes = {".mp4"};
    variants[3].extraPrefixes = {root + "/excluded", root + "/f5/"};
    variants[4].extraNames = {"node_modules", "g2"};
    variants[4].extraSuffixes = {".mp4", ".bin"};
    variants[4].extraPrefixes = {root + "/excluded", root + "/f8"};
    return variants;
}

ScanSightings::Found scanGathering(const std::string& root, DiskScanner::ScanOptions options,
                                   std::int64_t linkLimit = 200) {
    ScanSightings::Found found;
    found.linkLimit = linkLimit;
    found.largeLimit = static_cast<std::int64_t>(BigWinsEngine::kMaxListed);
    found.largeBytes = kLarge;
    options.sightings = &found;
    DiskScanner::scan(root, options);
    return found;
}

// What a scan gathers, with the looks walking only what it passed over, gives exactly
// what the looks' own walks give: the same records in the same order, cut at the same
// limits, whatever the scan was told to skip.
TEST(ScanSightings, GatheredListsEqualTheLooksOwnWalks) {
    IsolatedHome home;
    const std::string root = home.home();
    makeTree(root);
    link("gone", home.trash() + "/files/broken");
    largeFile(home.trash() + "/files/large.bin");
    link(root, root + "/via-link");
    const auto ownLinks = QuorInsights::deadLinks(root, 200);
    const auto ownLarge = BigWinsEngine::largeOld(root, kNow);
    ASSERT_EQ(ownLinks.size(), 200u);
    ASSERT_EQ(ownLarge.size(), BigWinsEngine::kMaxListed);
    for (const DiskScanner::ScanOptions& options : optionVariants(root)) {
        const ScanSightings::Found found = scanGathering(root, options);
        ASSERT_TRUE(found.complete);
        EXPECT_EQ(QuorInsights::deadLinks(found, root, 200), ownLinks);
        EXPECT_EQ(BigWinsEngine::largeOld(found, root, kNow), ownLarge);
        // Paths start with the root as given, also when it is reached through a link.
        EXPECT_EQ(QuorInsights::deadLinks(found, root + "/via-link/", 200),
                  QuorInsights::deadLinks(root + "/via-link/", 200));
        // Beyond the limit of 200: the whole list.
        const ScanSightings::Found all = scanGathering(root, options, 1000);
        EXPECT_EQ(QuorInsights::deadLinks(all, root, 1000), QuorInsights::deadLinks(root, 1000));
    }
    // With nothing passed over by the scan alone, the link look walks nothing itself.
    for (const ScanSightings::Sighting& sighting : scanGathering(root, {}).sightings)
        EXPECT_EQ(sighting.what & ScanSightings::kLinkGap, 0) << sighting.path;
}

// The looks take what the scan met as it was then, and walk only what it passed over:
// what appears afterwards is seen only there.
TEST(ScanSightings, TheLooksWalkOnlyWhatTheScanPassedOver) {
    TempDir dir;
    link("gone", dir / "seen/broken");
    largeFile(dir / "seen/large.bin");
    Fixture::makeDirs(dir / "node_modules");
    DiskScanner::ScanOptions options;
    options.extraNames = {"node_modules"};
    const ScanSightings::Found found = scanGathering(dir.path(), options);
    ASSERT_TRUE(found.complete);
    EXPECT_EQ(found.rootPath, dir.path());
    link("gone", dir / "seen/later");
    largeFile(dir / "seen/later.bin");
    link("gone", dir / "node_modules/later");
    largeFile(dir / "node_modules/later.bin");

    std::vector<std::string> paths;
    for (const DeadLink& link : QuorInsights::deadLinks(found, dir.path(), 200))
        paths.push_back(link.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{dir / "node_modules/later", dir / "seen/broken"}));
    paths.clear();
    for (const LargeOldFile& file : BigWinsEngine::largeOld(found, dir.path(), kNow))
        paths.push_back(file.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths,
              (std::vector<std::string>{dir / "node_modules/later.bin", dir / "seen/large.bin"}));
    // Asked of another folder, or without a list, the looks walk for themselves.
    EXPECT_EQ(QuorInsights::deadLinks(found, dir / "seen", 200).size(), 2u);
    ScanSightings::Found none = found;
    none.complete = false;
    EXPECT_EQ(QuorInsights::deadLinks(none, dir.path(), 200).size(), 3u);
    EXPECT_EQ(BigWinsEngine::largeOld(none, dir.path(), kNow).size(), 3u);
}

// Large files on another device than the scanned folder are never listed (the look does
// not enter other file systems); broken links there are.
TEST(ScanSightings, OtherDevicesHoldNoLargeFilesButTheirLinksCount) {
    TempDir dir;
    Fixture::makeDirs(dir / "mounted");
    const TmpfsMount mount(dir / "mounted");
    if (!mount.isMounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    largeFile(dir / "mounted/large.bin");
    link("gone", dir / "mounted/broken");
    largeFile(dir / "here.bin");
    for (const DiskScanner::ScanOptions& options : optionVariants(dir.path())) {
        const ScanSightings::Found found = scanGathering(dir.path(), options);
        const auto links = QuorInsights::deadLinks(found, dir.path(), 200);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].path, dir / "mounted/broken");
        const auto large = BigWinsEngine::largeOld(found, dir.path(), kNow);
        ASSERT_EQ(large.size(), 1u);
        EXPECT_EQ(large[0].path, dir / "here.bin");
    }
}

// A folder of many more broken links than the limit: its list is cut as it is read, and
// the links kept are still the first in the listing's order.
TEST(ScanSightings, AFolderOfManyLinksKeepsTheFirst) {
    TempDir dir;
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 12000; ++i)
        ::symlinkat("gone", fd, ("link-" + std::to_string(i)).c_str());
    ::close(fd);
    link("gone", dir / "sub/link");
    const ScanSightings::Found found = scanGathering(dir.path(), {});
    ASSERT_TRUE(found.complete);
    EXPECT_EQ(found.sightings.size(), 200u);
    EXPECT_EQ(QuorInsights::deadLinks(found, dir.path(), 200),
              QuorInsights::deadLinks(dir.path(), 200));
}

// A scan that passes over too many entries for a list of them gives none: the looks walk.
TEST(ScanSightings, TooManyPassedOverEntriesGiveNoList) {
    TempDir dir;
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i <= ScanSightings::kMaxGaps; ++i)
        ::mkdirat(fd, ("skip-" + std::to_string(i) + ".tmp").c_str(), 0755);
    ::close(fd);
    link("gone", dir / ("skip-" + std::to_string(ScanSightings::kMaxGaps) + ".tmp/broken"));
    DiskScanner::ScanOptions options;
    options.extraSuffixes = {".tmp"};
    const ScanSightings::Found found = scanGathering(dir.path(), options);
    EXPECT_FALSE(found.complete);
    EXPECT_TRUE(found.sightings.empty());
    EXPECT_EQ(QuorInsights::deadLinks(found, dir.path(), 200).size(), 1u);
}

} // namespace
