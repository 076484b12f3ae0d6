// SPDX-License-Identifier: MIT
#include "Engine/Analyses/KindBreakdown.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds a leaf at /r/<name> with the given kind and no children.
DiskNode file(const std::string& name, std::int64_t size, FileKind kind) {
    return DiskNode{name, "/r/" + name, size, false, kind, {}, std::nullopt};
}

// Builds a folder whose stated size need not equal the sum of its children.
DiskNode folder(const std::string& name, std::int64_t size, std::vector<DiskNode> children,
                FileKind kind = FileKind::folder) {
    return DiskNode{name, "/r/" + name, size, true, kind, std::move(children), std::nullopt};
}

TEST(KindBreakdown, AppsCountWholeAndFilesByKind) {
    const DiskNode app =
        folder("B.app", 500, {file("inside.mp4", 400, FileKind::video)}, FileKind::app);
    // The app counts whole as 500 bytes, and its inner video is not added again. Fractions use the
    // slice total, 500 / 800 = 0.625, not the root's 900. Slices run from largest down.
    const DiskNode root = folder("r", 900, {app, file("a.mp4", 300, FileKind::video)});
    const auto slices = KindBreakdown::slices(root);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0], (KindSlice{FileKind::app, 500, 0.625}));
    EXPECT_EQ(slices[1], (KindSlice{FileKind::video, 300, 0.375}));
}

TEST(KindBreakdown, RemainderCountsAsOtherAndFoldersRecurse) {
    const DiskNode inner = folder("sub", 3000, {file("b.pdf", 1000, FileKind::document)});
    // "+ 12 more" counts as other. The walk enters "sub" but counts only its document, so sub's
    // uncovered 2000 bytes and the root's 9000 play no part: 4000 / 5000 = 0.8.
    const DiskNode root = folder(
        "r", 9000, {file("+ 12 more", 4000, FileKind::other), inner, folder("empty", 0, {})});
    const auto slices = KindBreakdown::slices(root);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0], (KindSlice{FileKind::other, 4000, 0.8}));
    EXPECT_EQ(slices[1], (KindSlice{FileKind::document, 1000, 0.2}));
}

TEST(KindBreakdown, EmptyCases) {
    // A root's own size adds nothing: a root holding only a zero-size folder, a childless root and
    // a lone file all give no slices.
    EXPECT_TRUE(KindBreakdown::slices(folder("r", 0, {folder("e", 0, {})})).empty());
    EXPECT_TRUE(KindBreakdown::slices(folder("r", 10, {})).empty());
    EXPECT_TRUE(KindBreakdown::slices(file("f", 10, FileKind::video)).empty());
    // A childless folder below the root counts as a folder slice of its own size.
    const auto cut = KindBreakdown::slices(folder("r", 100, {folder("deep", 70, {})}));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], (KindSlice{FileKind::folder, 70, 1.0}));
}

// Each size is valid, but they add past 2^63: the sums must neither overflow nor wrap.
TEST(KindBreakdown, SizesAddingPastTheLargestByteCount) {
    // Each video is 2^63 - 1 bytes, so the pair is 2^64 - 2, about 8 x 2^61. With the 2^61-byte
    // document, the whole is about 9 x 2^61.
    const std::int64_t eighth = std::int64_t{1} << 61; // of 2^64
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const DiskNode root =
        folder("r", largest,
               {file("a.mp4", largest, FileKind::video), file("b.mp4", largest, FileKind::video),
                folder("sub", largest, {file("c.pdf", eighth, FileKind::document)})});
    const auto slices = KindBreakdown::slices(root);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0].kind, FileKind::video);
    EXPECT_EQ(slices[0].bytes, largest); // 2^64 - 2 bytes, held at the largest figure
    // Fractions come from the true sums, 8/9 and 1/9, while the byte count is held at the largest
    // int64.
    EXPECT_DOUBLE_EQ(slices[0].fraction, 8.0 / 9.0);
    EXPECT_EQ(slices[1].kind, FileKind::document);
    EXPECT_EQ(slices[1].bytes, eighth);
    EXPECT_DOUBLE_EQ(slices[1].fraction, 1.0 / 9.0);
}

} // namespace
