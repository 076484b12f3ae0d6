// SPDX-License-Identifier: MIT
// The scanner's freeze, one folder at a time: children cut down as they come.
#include "Engine/Scan/ScanAccumulator.hpp"
#include "Engine/Scan/DiskScanner.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

using ScanAccumulator::ScanChildren;

// Each node is named "f<size>" at "/r/f<size>", of kind other, with no children and no mtime, so a
// folder and a file of the same size differ only in isDir.
DiskNode file(std::int64_t size, bool isDir = false) {
    return DiskNode{"f" + std::to_string(size),
                    "/r/f" + std::to_string(size),
                    size,
                    isDir,
                    FileKind::other,
                    {},
                    std::nullopt};
}

// The children are moved into the frozen folder at "/r"; depth and name are passed on, and the
// other arguments stay fixed for every test.
DiskNode freeze(ScanChildren children, int depth = 0, const char* name = "r") {
    return ScanAccumulator::folderNode(name, "/r", 1, 0, depth, false, std::move(children));
}

TEST(ScanAccumulator, ManyChildrenKeepTheEightyLargestAndCountTheRest) {
    std::vector<std::int64_t> sizes(1000);
    // The 1000 distinct sizes run from kSmallFileBytes to kSmallFileBytes + 999, so none falls
    // under the small-file cut. The fixed seed keeps the shuffled order the same on every run.
    std::iota(sizes.begin(), sizes.end(), DiskScanner::kSmallFileBytes);
    std::shuffle(sizes.begin(), sizes.end(), std::mt19937(3));
    ScanChildren children;
    std::vector<DiskNode> batch;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Odd indices go in one at a time through add and even ones through addAll, so both ways
        // of adding are mixed.
        if (i % 2) {
            children.add(file(sizes[i]));
        } else {
            batch.push_back(file(sizes[i]));
            if (batch.size() == 7) children.addAll(batch);
        }
    }
    children.addAll(batch);
    const DiskNode node = freeze(std::move(children));
    // The 80 largest children plus one remainder entry.
    ASSERT_EQ(node.children.size(), 81u);
    const std::int64_t largest = DiskScanner::kSmallFileBytes + 999;
    // The kept children are in descending size order, so the i-th one is largest - i.
    for (std::size_t i = 0; i < 80; ++i)
        EXPECT_EQ(node.children[i].size, largest - static_cast<std::int64_t>(i));
    const DiskNode& rest = node.children.back();
    // 1000 - 80 = 920 children fold into the remainder.
    EXPECT_EQ(rest.name, "+ 920 more");
    EXPECT_EQ(rest.path, "/r/__rest__");
    std::int64_t restBytes = 0;
    // The remainder holds the 920 smallest sizes, kSmallFileBytes up to largest - 80 inclusive.
    for (std::int64_t s = DiskScanner::kSmallFileBytes; s < largest - 79; ++s)
        restBytes += s;
    EXPECT_EQ(rest.size, restBytes);
}

TEST(ScanAccumulator, SmallFilesDropOutsidePersonalFolders) {
    ScanChildren plain;
    ScanChildren personal(true);
    for (int i = 1; i <= 500; ++i) {
        plain.add(file(i));
        personal.add(file(i));
    }
    plain.add(file(1, true)); // a small folder stays
    // Every file of size 1 to 500 drops out of the plain folder, so only the small folder is left.
    EXPECT_EQ(freeze(std::move(plain)).children.size(), 1u);
    const DiskNode kept = freeze(std::move(personal));
    ASSERT_EQ(kept.children.size(), 81u);
    // 500 - 80 = 420, and the folded sizes are 1 to 420, whose sum is 420 * 421 / 2 = 88410.
    EXPECT_EQ(kept.children.back().name, "+ 420 more");
    EXPECT_EQ(kept.children.back().size, 420 * 421 / 2);
}

TEST(ScanAccumulator, EmptyRestGivesNoRemainder) {
    ScanChildren children;
    for (int i = 0; i < 400; ++i)
        children.add(file(0, true));
    // All 320 folded children weigh 0 bytes, so no remainder entry is added.
    EXPECT_EQ(freeze(std::move(children)).children.size(), 80u);
}

TEST(ScanAccumulator, NoChildrenAtTheDepthLimitNorForApplications) {
    ScanChildren deep;
    deep.add(file(DiskScanner::kSmallFileBytes));
    EXPECT_TRUE(freeze(std::move(deep), DiskScanner::kMaxDepth).children.empty());
    ScanChildren app;
    app.add(file(DiskScanner::kSmallFileBytes));
    // A name ending in ".app" makes the node an application, and its children are dropped.
    const DiskNode tool = freeze(std::move(app), 1, "Tool.app");
    EXPECT_EQ(tool.kind, FileKind::app);
    EXPECT_TRUE(tool.children.empty());
}

} // namespace
