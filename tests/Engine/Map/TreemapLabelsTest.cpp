// SPDX-License-Identifier: MIT
#include "Engine/Map/TreemapLabels.hpp"

#include "support/NodeFixture.hpp"

#include <gtest/gtest.h>

using NodeFixture::file;
using NodeFixture::folder;

namespace {

// Builds a tile at the origin with depth 0; nested and parentSize default to false and 0. The tile
// holds only the node's address, so the node must outlive it.
TreemapRect tileOf(const DiskNode& node, double width, double height, bool nested = false,
                   std::int64_t parentSize = 0) {
    return {&node, 0, 0, width, height, 0, nested, parentSize};
}

} // namespace

// A label needs a width over 38 and a height over 20, and the size line a width over 90. The
// budget is (width - 20) / 7.2 without the size or (width - 80) / 7.2 with it, floored and raised
// to at least 3. A name longer than its budget keeps max(3, budget - 1) characters plus an
// ellipsis: budget 9 shows eight letters, budget 16 shows fifteen, and budget 30 fits all twenty.
TEST(TreemapLabels, LabelAndSizeThresholdsAndTheNameBudget) {
    const DiskNode node = file("/h/abcdefghijklmnopqrst", 2048); // 20 characters
    struct Case {
        double width;
        double height;
        bool label;
        bool size;
        std::size_t budget;
        const char* name;
    };
    const Case cases[] = {
        {38, 100, false, false, 3, ""},        // not wider than 38
        {100, 20, false, false, 11, ""},       // not taller than 20
        {39, 21, true, false, 3, "abc…"},      // (39 - 20) / 7.2 = 2.6 -> 3
        {90, 21, true, false, 9, "abcdefgh…"}, // (90 - 20) / 7.2 = 9.7
        {91, 21, true, true, 3, "abc…"},       // (91 - 80) / 7.2 = 1.5 -> 3
        {200, 100, true, true, 16, "abcdefghijklmno…"},
        {300, 100, true, true, 30, "abcdefghijklmnopqrst"}, // fits whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TreemapLabels::showsLabel(c.width, c.height), c.label) << c.width;
        EXPECT_EQ(TreemapLabels::showsSize(c.width, c.height), c.size) << c.width;
        EXPECT_EQ(TreemapLabels::nameBudget(c.width, c.size), c.budget) << c.width;
        const auto label = TreemapLabels::label(tileOf(node, c.width, c.height));
        ASSERT_EQ(label.has_value(), c.label) << c.width;
        if (!label) continue;
        EXPECT_EQ(label->name, c.name) << c.width;
        EXPECT_EQ(label->size, c.size ? std::optional<std::string>("2.0 KB") : std::nullopt);
    }
    // NaN and negative widths also fall to the minimum budget of 3.
    EXPECT_EQ(TreemapLabels::nameBudget(std::numeric_limits<double>::quiet_NaN(), true), 3u);
    EXPECT_EQ(TreemapLabels::nameBudget(-500, false), 3u);
}

// Budgets count user-perceived characters, not bytes or code points. The cut follows the same
// max(3, budget - 1) rule, so four thumbs fit a budget of 4, but one more character leaves three
// and an ellipsis.
TEST(TreemapLabels, NameCutNeverSplitsAUserPerceivedCharacter) {
    const std::string e = "e\xCC\x81";                            // e + combining acute
    const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"; // thumbs up + skin tone
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"; // man ZWJ woman
    struct Case {
        std::string name;
        std::size_t budget;
        std::string shown;
    };
    const Case cases[] = {
        {e + e + e, 3, e + e + e}, // three characters, though nine bytes
        {e + e + e + e + e, 3, e + e + e + "…"},
        {thumb + thumb + thumb + thumb, 4, thumb + thumb + thumb + thumb},
        {thumb + thumb + thumb + thumb + "x", 4, thumb + thumb + thumb + "…"},
        {"ab" + family + "cdef", 4, "ab" + family + "…"},
        {"abcdef", 0, "abc…"}, // never fewer than three kept
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreemapLabels::cutName(c.name, c.budget), c.shown) << c.name;
}

// The name uses 12 points on this unnested 200 by 100 tile, and 11 when the tile is nested,
// narrower at 180 or shorter at 80.
TEST(TreemapLabels, NamePointSize) {
    const DiskNode node = folder("/h/a", {file("/h/a/x", 1)});
    EXPECT_EQ(TreemapLabels::namePointSize(tileOf(node, 200, 100)), 12);
    EXPECT_EQ(TreemapLabels::namePointSize(tileOf(node, 200, 100, true)), 11);
    EXPECT_EQ(TreemapLabels::namePointSize(tileOf(node, 180, 100)), 11);
    EXPECT_EQ(TreemapLabels::namePointSize(tileOf(node, 200, 80)), 11);
}

// Any folder node, including a collapsed package and a file whose kind is folder, gets the folder
// symbol and word; other nodes go by their kind.
TEST(TreemapLabels, SymbolAndKindWordOfEachNode) {
    struct Case {
        DiskNode node;
        const char* symbol;
        const char* word;
    };
    const Case cases[] = {
        {folder("/h/a", {}), "folder.fill", "Folder"},
        {folder("/h/A.app", {}, 0, FileKind::app), "folder.fill", "Folder"}, // a collapsed package
        {file("/h/p", 1, FileKind::folder), "folder.fill", "Folder"},
        {file("/h/x", 1, FileKind::app), "app.badge", "Application"},
        {file("/h/x", 1, FileKind::video), "film", "Video"},
        {file("/h/x", 1, FileKind::image), "photo", "Image"},
        {file("/h/x", 1, FileKind::document), "doc.text", "Document"},
        {file("/h/x", 1, FileKind::code), "curlybraces", "Developer"},
        {file("/h/x", 1, FileKind::archive), "archivebox", "Archive"},
        {file("/h/x", 1, FileKind::disk), "externaldrive", "Disk image"},
        {file("/h/x", 1, FileKind::other), "doc", "File"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TreemapLabels::symbolName(c.node), c.symbol) << c.node.path;
        EXPECT_EQ(TreemapLabels::kindWord(c.node), c.word) << c.node.path;
    }
}

// The share is the tile's size over the tile's parentSize, to one decimal: 25 of 200 is 12.5%, and
// 200 of 200 is 100.0%. A parentSize of 0 gives no share. The age appears only when the second
// argument is true. Folders report their child count, even zero for a package, while files report
// none.
TEST(TreemapLabels, TooltipLines) {
    constexpr double now = 1.7e9;
    DiskNode docs = folder("/h/Docs", {file("/h/Docs/a", 10), file("/h/Docs/b", 15)});
    docs.mtime = now - 3 * 86400;
    const DiskNode whole = file("/h/all", 200, FileKind::video);
    const DiskNode rest = file("/h/__rest__", 25);
    const DiskNode package = folder("/h/Big.app", {}, 4096, FileKind::app);

    const auto folderTip = TreemapLabels::tooltip(tileOf(docs, 100, 100, true, 200), false, now);
    EXPECT_EQ(folderTip.name, "Docs");
    EXPECT_EQ(folderTip.size, "25 B");
    EXPECT_EQ(folderTip.kind, "Folder");
    EXPECT_EQ(folderTip.share, "12.5% of parent");
    EXPECT_EQ(folderTip.items, "2 items");
    EXPECT_EQ(folderTip.age, std::nullopt);
    EXPECT_EQ(folderTip.path, "/h/Docs");
    EXPECT_EQ(TreemapLabels::tooltip(tileOf(docs, 100, 100, true, 200), true, now).age,
              "3 days ago");

    EXPECT_EQ(TreemapLabels::tooltip(tileOf(whole, 10, 10, false, 200), false, now).share,
              "100.0% of parent");
    const auto restTip = TreemapLabels::tooltip(tileOf(rest, 10, 10, false, 200), false, now);
    EXPECT_EQ(restTip.kind, "File");
    EXPECT_EQ(restTip.items, std::nullopt);
    EXPECT_EQ(restTip.share, "12.5% of parent");
    const auto packageTip = TreemapLabels::tooltip(tileOf(package, 10, 10, false, 0), true, now);
    EXPECT_EQ(packageTip.items, "0 items");
    EXPECT_EQ(packageTip.share, std::nullopt); // no parent size to share
    EXPECT_EQ(packageTip.age, "Unknown date");
}
