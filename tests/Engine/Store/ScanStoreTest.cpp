// SPDX-License-Identifier: MIT
#include "Engine/Store/ScanStore.hpp"
#include "Engine/System/Utf8.hpp"

#include "support/CommaLocale.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Strings = std::vector<std::string>;

// The 0.125 fraction is exact in binary, so the mtime survives a round trip. The remainder leaf
// has no mtime.
DiskNode smallTree() {
    DiskNode root{"ann", "/home/ann", 300, true, FileKind::folder, {}, 1.7e9};
    root.children.push_back(
        {"a.mov", "/home/ann/a.mov", 200, false, FileKind::video, {}, 1.6e9 + 0.125});
    root.children.push_back(
        {"+ 4 more", "/home/ann/__rest__", 100, false, FileKind::other, {}, std::nullopt});
    return root;
}

TEST(ScanStore, RootKeysKeepTheReadableFormAndNeverCollide) {
    // '/' becomes '_'. A real '_' is escaped as %5F, and '%' itself as %25, so no two roots share
    // a key. For example, "/a/b" gives "_a_b" while "/a_b" gives "_a%5Fb".
    const std::pair<const char*, const char*> cases[] = {
        {"/", "_"},         {"/Users/ann", "_Users_ann"}, {"/a/b", "_a_b"},
        {"/a_b", "_a%5Fb"}, {"/a%5Fb", "_a%255Fb"},       {"/100%", "_100%25"},
    };
    for (const auto& [root, key] : cases)
        EXPECT_EQ(ScanStore::rootKey(root), key) << root;
}

TEST(ScanStore, RootsThatOnceSharedFilesKeepTheirOwn) {
    TempDir dir;
    ScanStore::saveSizes({{"/", 7}}, "/", dir.path());
    ScanStore::appendHistory({1.5, 7, 1}, "/", dir.path());
    // Files are named sizes and history followed by the key. The root "/" gives "sizes_.json".
    EXPECT_TRUE(Fixture::exists(dir / "sizes_.json"));
    EXPECT_TRUE(Fixture::exists(dir / "history_.json"));

    ScanStore::saveSizes({{"/a/b", 1}}, "/a/b", dir.path());
    ScanStore::saveSizes({{"/a_b", 2}}, "/a_b", dir.path());
    ScanStore::appendHistory({1, 1, 1}, "/a/b", dir.path());
    ScanStore::appendHistory({2, 2, 2}, "/a_b", dir.path());
    // The roots "/a/b" and "/a_b" load back their own sizes and history, even though '_' and '/'
    // once looked alike.
    EXPECT_EQ(ScanStore::loadSizes("/a/b", dir.path()), (SizeMap{{"/a/b", 1}}));
    EXPECT_EQ(ScanStore::loadSizes("/a_b", dir.path()), (SizeMap{{"/a_b", 2}}));
    EXPECT_EQ(ScanStore::loadHistory("/a/b", dir.path()), (std::vector<HistoryPoint>{{1, 1, 1}}));
    EXPECT_EQ(ScanStore::loadHistory("/a_b", dir.path()), (std::vector<HistoryPoint>{{2, 2, 2}}));
    EXPECT_TRUE(Fixture::exists(dir / "sizes_a_b.json")); // the readable form stays
}

TEST(ScanStore, LongRootsGetBoundedDistinctKeys) {
    TempDir dir;
    // Multi-byte names, so a cut could land inside a character.
    std::string root;
    // Repeating a multi-byte segment gives a root of about 4000 bytes, so a cut by length may fall
    // inside a character.
    while (root.size() < 4000)
        root += "/d\xC3\xA9j\xC3\xA0_vu";
    const std::string other = root + "x";
    const std::string key = ScanStore::rootKey(root);
    // Even with the longest prefix and temporary suffix used here, the name fits in 255 bytes.
    EXPECT_LE(std::string("history" + key + ".json.tmp-XXXXXX").size(), 255u);
    // The two roots differ only beyond the point where the key is cut, so the part after "%+" must
    // still tell them apart.
    EXPECT_NE(key, ScanStore::rootKey(other));
    EXPECT_TRUE(key.starts_with("_d\xC3\xA9j\xC3\xA0%5Fvu_d"));
    EXPECT_NE(key.find("%+"), std::string::npos);
    const std::string start = key.substr(0, key.find("%+"));
    EXPECT_TRUE(Utf8::isValid(start)); // no character cut in two

    ASSERT_TRUE(ScanStore::saveSizes({{root, 9}}, root, dir.path()));
    ASSERT_TRUE(ScanStore::appendHistory({3, 9, 1}, root, dir.path()));
    EXPECT_EQ(ScanStore::loadSizes(root, dir.path()), (SizeMap{{root, 9}}));
    EXPECT_EQ(ScanStore::loadHistory(root, dir.path()), (std::vector<HistoryPoint>{{3, 9, 1}}));
    // The other root finds nothing, so the long keys do not share files.
    EXPECT_TRUE(ScanStore::loadSizes(other, dir.path()).empty());
}

TEST(ScanStore, SizesAndTreeKeepTheExactBytesOfNames) {
    TempDir dir;
    // These two paths differ only in a bad byte versus the replacement bytes. They must stay two
    // entries.
    const SizeMap sizes{
        {"/r", 10}, {"/r/caf\xE9", 4}, {"/r/caf\xEF\xBF\xBD", 5}, {"/r/\xC3\xA9t\xC3\xA9", 6}};
    ASSERT_TRUE(ScanStore::saveSizes(sizes, "/r", dir.path()));
    EXPECT_EQ(ScanStore::loadSizes("/r", dir.path()), sizes);

    DiskNode tree = smallTree();
    tree.children[0].name = "bad\xFF";
    tree.children[0].path = "/home/ann/bad\xFF";
    ASSERT_TRUE(ScanStore::saveLastTree(tree, dir.path()));
    const auto restored = ScanStore::loadLastTree(dir.path());
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, tree);
    // A folder that does not exist loads no tree.
    EXPECT_FALSE(ScanStore::loadLastTree(dir / "nowhere"));
}

TEST(ScanStore, TheLastTreeKeepsTheRootItsScanStartedWith) {
    TempDir dir;
    // The third argument records the root the scan began with, and loadLastScan returns it beside
    // the tree.
    ASSERT_TRUE(ScanStore::saveLastTree(smallTree(), dir.path(), std::string("/home/ann/")));
    auto scan = ScanStore::loadLastScan(dir.path());
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->tree, smallTree());
    EXPECT_EQ(scan->root, std::optional<std::string>("/home/ann/"));
    // A file written without it.
    ASSERT_TRUE(ScanStore::saveLastTree(smallTree(), dir.path()));
    scan = ScanStore::loadLastScan(dir.path());
    ASSERT_TRUE(scan);
    // Saving again without a root replaces the earlier one, so no root is reported.
    EXPECT_FALSE(scan->root);
}

TEST(ScanStore, CorruptFilesReadAsEmptyAndLoadingChangesNothing) {
    TempDir dir;
    // The flaws are a fractional size, a history point without "files", and the kind spelled
    // "Folder".
    const std::pair<const char*, const char*> files[] = {
        {"sizes_r.json", R"({"/r":1.5})"},
        {"history_r.json", R"([{"at":1,"bytes":2}])"},
        {"last-tree.json",
         R"({"name":"r","path":"/r","size":1,"isDir":true,"kind":"Folder","children":[]})"},
    };
    for (const auto& [name, text] : files)
        Fixture::writeText(dir / name, text);
    EXPECT_TRUE(ScanStore::loadSizes("/r", dir.path()).empty());
    EXPECT_TRUE(ScanStore::loadHistory("/r", dir.path()).empty());
    EXPECT_FALSE(ScanStore::loadLastTree(dir.path()));
    // Loading a corrupt file leaves its bytes unchanged.
    for (const auto& [name, text] : files)
        EXPECT_EQ(Fixture::readText(dir / name), text);
    // Sizes accept 2.0e3 and negative numbers, and with a duplicate key the last value wins. An
    // out-of-range value, a string, an array or empty text makes the whole map empty.
    const std::pair<const char*, SizeMap> sizeCases[] = {
        {R"({"/r":2.0e3,"/r/a":-1})", {{"/r", 2000}, {"/r/a", -1}}},
        {R"({"/r":1,"/r":2})", {{"/r", 2}}},
        {R"({"/r":9223372036854775808})", {}},
        {R"({"/r":"1"})", {}},
        {R"([1])", {}},
        {"", {}},
    };
    for (const auto& [text, expected] : sizeCases) {
        Fixture::writeText(dir / "sizes_r.json", text);
        EXPECT_EQ(ScanStore::loadSizes("/r", dir.path()), expected) << text;
    }
}

TEST(ScanStore, HistoryKeepsTheLastSixtyPoints) {
    TempDir dir;
    // The first 60 appends fill the history exactly, so the oldest point is still present.
    for (int i = 0; i < 59; ++i)
        ASSERT_TRUE(ScanStore::appendHistory({1.0 * i, i, i}, "/r", dir.path()));
    ScanStore::appendHistory({59.5, 59, 59}, "/r", dir.path());
    auto points = ScanStore::loadHistory("/r", dir.path());
    ASSERT_EQ(points.size(), 60u);
    EXPECT_EQ(points.front().at, 0.0);
    // The 61st point pushes out the oldest one. Whole numbers are written without a decimal point.
    ScanStore::appendHistory({60.25, 60, 60}, "/r", dir.path());
    points = ScanStore::loadHistory("/r", dir.path());
    ASSERT_EQ(points.size(), 60u);
    EXPECT_EQ(points.front().at, 1.0);
    EXPECT_EQ(points.back(), (HistoryPoint{60.25, 60, 60}));
    EXPECT_TRUE(Fixture::readText(dir / "history_r.json")
                    .starts_with(R"([{"at":1,"bytes":1,"files":1},{"at":2,)"));
}

TEST(ScanStore, NumbersAreWrittenWithAPointUnderAnyLocale) {
    // Switches to a decimal-comma locale when one exists. Both numbers written and numbers read
    // must still use '.'.
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
    TempDir dir;
    ASSERT_TRUE(ScanStore::appendHistory({1700000000.5, 3, 1}, "/r", dir.path()));
    EXPECT_EQ(Fixture::readText(dir / "history_r.json"),
              R"([{"at":1700000000.5,"bytes":3,"files":1}])");
    EXPECT_EQ(ScanStore::loadHistory("/r", dir.path()).at(0).at, 1700000000.5);
}

TEST(ScanStore, HistoryThatDoesNotDecodeIsNeverReplacedByOnePoint) {
    TempDir dir;
    const std::string file = dir / "history_r.json";
    // One point lacks "files": the others are kept and the new one follows them.
    Fixture::writeText(file, R"([{"at":1,"bytes":10,"files":1},{"at":2,"bytes":20},)"
                             R"({"at":3,"bytes":30,"files":3,"note":"x"}])");
    // Loading is strict: one bad point makes the whole history read as empty.
    EXPECT_TRUE(ScanStore::loadHistory("/r", dir.path()).empty());
    // Appending is lenient. It drops the point without "files", keeps the one with an unknown key,
    // and adds the new point after them.
    EXPECT_TRUE(ScanStore::appendHistory({4, 40, 4}, "/r", dir.path()));
    EXPECT_EQ(ScanStore::loadHistory("/r", dir.path()),
              (std::vector<HistoryPoint>{{1, 10, 1}, {3, 30, 3}, {4, 40, 4}}));

    // Nothing readable: the file stays as it was.
    for (const char* text :
         {R"([{"at":1,"bytes":10,"files":1})", R"({"points":[]})", R"([{"when":1}])", "\x89PNG"}) {
        // With a truncated array, an object, or points without the needed fields, or non-text
        // bytes, appendHistory fails and the file keeps its bytes.
        Fixture::writeText(file, text);
        EXPECT_FALSE(ScanStore::appendHistory({5, 50, 5}, "/r", dir.path())) << text;
        EXPECT_EQ(Fixture::readText(file), text);
    }
    // An empty file holds nothing to keep.
    Fixture::writeText(file, "\n");
    // A file holding only whitespace counts as empty history, so the new point is the only one.
    EXPECT_TRUE(ScanStore::appendHistory({6, 60, 6}, "/r", dir.path()));
    EXPECT_EQ(ScanStore::loadHistory("/r", dir.path()), (std::vector<HistoryPoint>{{6, 60, 6}}));
}

TEST(ScanStore, FilesPastTheirLimitAreNeitherLoadedNorReplaced) {
    TempDir dir;
    // Sparse files that claim far more than they hold.
    const std::pair<std::string, off_t> files[] = {
        {dir / "sizes_r.json", off_t{100} << 30},
        {dir / "history_r.json", off_t{100} << 30},
        {dir / "last-tree.json", off_t{4} << 30},
    };
    // These sparse sizes of 100 GiB and 4 GiB are past the limits loading uses, so all three files
    // are refused.
    for (const auto& [path, bytes] : files) {
        Fixture::writeText(path, "");
        ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
    }
    EXPECT_TRUE(ScanStore::loadSizes("/r", dir.path()).empty());
    EXPECT_TRUE(ScanStore::loadHistory("/r", dir.path()).empty());
    EXPECT_FALSE(ScanStore::loadLastTree(dir.path()));
    EXPECT_FALSE(ScanStore::appendHistory({1, 1, 1}, "/r", dir.path()));
    // The files keep their sizes: nothing replaced or truncated them.
    for (const auto& [path, bytes] : files) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, bytes) << path;
    }
}

TEST(ScanStore, FailedWriteLeavesAFolderInTheWayAlone) {
    TempDir dir;
    // A folder where the file would go is left with its content.
    Fixture::writeText(dir / "sizes_r.json/keep", "mine");
    // A folder with content stands where the sizes file would go. The save fails and the folder's
    // file is untouched.
    EXPECT_FALSE(ScanStore::saveSizes({{"/r", 2}}, "/r", dir.path()));
    EXPECT_EQ(Fixture::readText(dir / "sizes_r.json/keep"), "mine");
}

TEST(ScanStore, FailedWritesIntoAReadOnlyFolderKeepTheOldFiles) {
    // Root ignores the folder's permission bits, so the writes could not fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    ASSERT_TRUE(ScanStore::saveLastTree(smallTree(), dir.path()));
    ASSERT_TRUE(ScanStore::appendHistory({1, 1, 1}, "/r", dir.path()));
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(ScanStore::saveLastTree(DiskNode{}, dir.path()));
    EXPECT_FALSE(ScanStore::appendHistory({2, 2, 2}, "/r", dir.path()));
    ::chmod(dir.path().c_str(), 0755);
    // After permissions are restored, the tree and history from before the failed writes load
    // unchanged.
    EXPECT_EQ(ScanStore::loadLastTree(dir.path()), smallTree());
    EXPECT_EQ(ScanStore::loadHistory("/r", dir.path()), (std::vector<HistoryPoint>{{1, 1, 1}}));
}

// Made by the first write, not when asked for: an empty support folder would be listed
// (and offered for the Trash) as an empty folder by the scan that then fills it.
TEST(ScanStore, SupportDirIsBelowTheDataHomeAndMadeByTheFirstWrite) {
    TempDir dir;
    // The previous value is kept so that it can be put back right after supportDir is read.
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string folder = ScanStore::supportDir();
    // If the variable was unset before, it is unset again rather than set to empty.
    previous ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, dir / "data/Ostrel");
    // Asking for the folder does not create it, and neither do the three loads below.
    EXPECT_FALSE(Fixture::exists(dir / "data"));
    EXPECT_TRUE(ScanStore::loadSizes("/r", folder).empty());
    EXPECT_TRUE(ScanStore::loadHistory("/r", folder).empty());
    EXPECT_FALSE(ScanStore::loadLastTree(folder));
    EXPECT_FALSE(Fixture::exists(dir / "data"));
    // The first save creates the folder and its missing parents.
    EXPECT_TRUE(ScanStore::saveSizes({{"/r", 1}}, "/r", folder));
    EXPECT_TRUE(Fixture::exists(folder + "/sizes_r.json"));
}

std::vector<BloatFilter> twoFilters() {
    // The last two fields are enabled and skipScan, which the saved form below confirms.
    return {{"node_modules", "Node.js", {"node_modules"}, "shippingbox", false, false},
            {"xcode", "Xcode", {"DerivedData"}, "hammer", false, true}};
}

TEST(ScanStore, SavedFiltersApplyByIdAndOddValuesChangeNothing) {
    MemoryDefaults defaults;
    EXPECT_EQ(ScanStore::applySavedFilters(twoFilters(), defaults), twoFilters());
    auto changed = twoFilters();
    changed[0].enabled = true;
    changed[1].skipScan = false;
    ScanStore::saveFilters(changed, defaults);
    // Only id, enabled and skipScan are stored, as bytes, in the order of the given list.
    EXPECT_EQ(defaults.data("ostrel.filters")->bytes,
              R"([{"id":"node_modules","enabled":true,"skipScan":false},)"
              R"({"id":"xcode","enabled":false,"skipScan":false}])");
    EXPECT_EQ(ScanStore::applySavedFilters(twoFilters(), defaults), changed);
    EXPECT_TRUE(ScanStore::applySavedFilters({}, defaults).empty());

    // A string instead of bytes, an entry without skipScan, an object instead of an array, bad
    // bytes, or an unknown id all leave the given filters exactly as they are.
    const std::pair<DefaultsStore::Value, std::vector<BloatFilter>> cases[] = {
        {std::string(R"([{"id":"xcode","enabled":true,"skipScan":true}])"), twoFilters()},
        {DefaultsStore::Data{R"([{"id":"xcode","enabled":true}])"}, twoFilters()},
        {DefaultsStore::Data{R"({"id":"xcode","enabled":true,"skipScan":true})"}, twoFilters()},
        {DefaultsStore::Data{"\xFF"}, twoFilters()},
        {DefaultsStore::Data{R"([{"id":"gone","enabled":true,"skipScan":true}])"}, twoFilters()},
    };
    for (const auto& [value, expected] : cases) {
        defaults.setValue("ostrel.filters", value);
        EXPECT_EQ(ScanStore::applySavedFilters(twoFilters(), defaults), expected);
    }
    // Unknown keys are ignored; of two entries with one id the last decides.
    defaults.setValue(
        "ostrel.filters",
        DefaultsStore::Data{R"([{"id":"xcode","enabled":true,"skipScan":true},)"
                            R"({"skipScan":false,"extra":[1],"enabled":true,"id":"xcode"}])"});
    // With two entries for one id, the later one decides. Patterns always come from the given
    // filters, never from storage.
    const auto applied = ScanStore::applySavedFilters(twoFilters(), defaults);
    EXPECT_EQ(applied[0], twoFilters()[0]);
    EXPECT_TRUE(applied[1].enabled);
    EXPECT_FALSE(applied[1].skipScan);
    EXPECT_EQ(applied[1].patterns, twoFilters()[1].patterns);
}

TEST(ScanStore, PinsToggleAndStayAtEight) {
    MemoryDefaults defaults;
    defaults.setValue("ostrel.pins", Strings{"/a"});
    // A path already pinned is removed. A new path goes in front.
    EXPECT_EQ(ScanStore::togglePin("/a", defaults), Strings{});
    defaults.setValue("ostrel.pins", Strings{"/a"});
    EXPECT_EQ(ScanStore::togglePin("/b", defaults), (Strings{"/b", "/a"}));
    EXPECT_EQ(defaults.stringList("ostrel.pins"), (Strings{"/b", "/a"}));

    const Strings eight{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"};
    defaults.setValue("ostrel.pins", eight);
    // When eight pins are already stored, adding a ninth drops the last one.
    EXPECT_EQ(ScanStore::togglePin("/9", defaults),
              (Strings{"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}));
    defaults.setValue("ostrel.pins", Strings{"/x", "/y", "/x"});
    // Only the first "/x" is removed, so the later duplicate remains.
    EXPECT_EQ(ScanStore::togglePin("/x", defaults), (Strings{"/y", "/x"}));
    defaults.setValue("ostrel.pins", true); // another type counts as no pins
    EXPECT_EQ(ScanStore::togglePin("/a", defaults), Strings{"/a"});
}

TEST(ScanStore, RecentsPutThePathFirstOnce) {
    struct Case {
        std::optional<DefaultsStore::Value> stored;
        const char* path;
        std::int64_t limit;
        Strings expected;
    };
    // The path moves to the front, and repeats of other paths stay. The list is cut to the limit,
    // and a missing value or one of another type counts as empty. A limit of zero or below leaves
    // the list empty.
    const Case cases[] = {
        {Strings{"/a", "/b", "/c"}, "/b", 5, {"/b", "/a", "/c"}},
        {Strings{"/a", "/a"}, "/b", 5, {"/b", "/a", "/a"}},
        {Strings{"/1", "/2", "/3", "/4", "/5"}, "/6", 5, {"/6", "/1", "/2", "/3", "/4"}},
        {std::nullopt, "/a", 5, {"/a"}},
        {std::string("/a"), "/b", 5, {"/b"}},
        {Strings{"/a"}, "/b", 0, {}},
        {Strings{"/a"}, "/b", -3, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh defaults, so no list carries over from the case before.
        MemoryDefaults defaults;
        if (c.stored) defaults.setValue("ostrel.recents", *c.stored);
        ScanStore::pushRecent(c.path, defaults, c.limit);
        EXPECT_EQ(defaults.stringList("ostrel.recents"), c.expected) << c.path;
    }
}

} // namespace
