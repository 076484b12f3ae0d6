// SPDX-License-Identifier: MIT
#include "Engine/Search/SearchEngine.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 10 × 1048576 bytes.
constexpr std::int64_t kTenMiB = 10485760;

// A runner that records its calls and prints a fixed text.
struct FakeIndex {
    // The text returned by every call, one path per line as the index prints them.
    std::string output;
    // The arguments of each call in order, parallel to tools.
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> tools;

    // The lambda captures this, so the FakeIndex must outlive every search given its runner. Each
    // call is recorded before output is returned unchanged.
    SearchEngine::Runner runner() {
        return [this](const std::string& tool, const std::vector<std::string>& arguments) {
            tools.push_back(tool);
            calls.push_back(arguments);
            return output;
        };
    }
};

// The order of hits is kept, so comparisons also check the order the engine returns.
std::vector<std::string> pathsOf(const std::vector<SearchHit>& hits) {
    std::vector<std::string> paths;
    for (const SearchHit& hit : hits)
        paths.push_back(hit.path);
    return paths;
}

// Each path is followed by a newline, including the last.
std::string lines(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += path + "\n";
    return text;
}

// Spaces at either end, including non-ASCII ones, are dropped, and so are quotes, dollar signs,
// backticks and backslashes, while inner spaces stay. When nothing is left the index is never run
// and the search gives nothing. Otherwise the query goes as one argument after "-name", behind
// "-onlyin" and the scope.
TEST(SearchEngine, SanitisesTheQueryIntoOneArgument) {
    struct Case {
        const char* query;
        std::optional<std::string> argument; // nothing: the index is not asked
    };
    const Case cases[] = {
        {"  my$file\"", "myfile"},
        {"annual report", "annual report"},
        {"\t`it's`\\ \n", "its"},
        {"\xC2\xA0"
         "caf\xC3\xA9"
         "\xE3\x80\x80",
         "caf\xC3\xA9"}, // no-break and ideographic spaces
        {"$'", std::nullopt},
        {" \n ", std::nullopt},
    };
    for (const Case& c : cases) {
        FakeIndex index;
        // The fake prints nothing, so every search here has no hits; only the recorded call is
        // checked.
        EXPECT_TRUE(SearchEngine::search(c.query, "/home/u", {}, index.runner()).empty());
        if (!c.argument) {
            EXPECT_TRUE(index.calls.empty()) << c.query;
            continue;
        }
        ASSERT_EQ(index.calls.size(), 1u) << c.query;
        EXPECT_EQ(index.tools[0], SearchEngine::kIndexTool);
        EXPECT_EQ(index.calls[0],
                  (std::vector<std::string>{"-onlyin", "/home/u", "-name", *c.argument}));
    }
}

// An empty query with only an age: every file is listed, those changed within the days or
// without a readable date are kept.
TEST(SearchEngine, FilterAloneAsksForEveryFileAndKeepsTheRecentOnes) {
    TempDir dir;
    Fixture::writeFile(dir / "new.txt", 10);
    Fixture::writeFile(dir / "old.txt", 10);
    // Eight days back, past the 7-day limit set below.
    const time_t old = ::time(nullptr) - 8 * 86400;
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "old.txt").c_str(), times, 0), 0);

    FakeIndex index;
    // gone.txt is never created, so it has no readable date and the age filter keeps it.
    index.output = lines({dir / "new.txt", dir / "old.txt", dir / "gone.txt"});
    SearchFilter filter;
    filter.days = 7;
    const auto hits = SearchEngine::search("", "/home/u", filter, index.runner());
    ASSERT_EQ(index.calls.size(), 1u);
    // Without a name the index is asked with a size condition every file meets, in place of
    // "-name".
    EXPECT_EQ(index.calls[0],
              (std::vector<std::string>{"-onlyin", "/home/u", "kMDItemFSSize >= 0"}));
    EXPECT_EQ(pathsOf(hits), (std::vector<std::string>{dir / "new.txt", dir / "gone.txt"}));
}

// Only the first 120 of the 200 listed paths are examined. With no filter the first 80 of those,
// f0 to f79, are kept.
TEST(SearchEngine, ExaminesOnlyTheFirst120LinesAndKeeps80) {
    std::vector<std::string> listed;
    for (int i = 0; i < 200; ++i)
        listed.push_back("/gone/f" + std::to_string(i) + (i < 120 ? ".txt" : ".mp4"));
    FakeIndex index;
    // The blank lines around the list yield no hits.
    index.output = "\n" + lines(listed) + "\n\n";

    const auto all = SearchEngine::search("f", "/s", {}, index.runner());
    // None of these paths exist, yet with no filter they come back as vanished files.
    EXPECT_EQ(pathsOf(all), std::vector<std::string>(listed.begin(), listed.begin() + 80));

    // Lines 121-200 would match; they are never looked at.
    SearchFilter videos;
    videos.kind = FileKind::video;
    // Only f120 to f199 are videos, and all of them lie past the examined lines.
    EXPECT_TRUE(SearchEngine::search("f", "/s", videos, index.runner()).empty());

    // A few matches among the first 120 come back alone, in order.
    listed[3] = "/gone/a.mov";
    listed[90] = "/gone/b.mkv";
    index.output = lines(listed);
    EXPECT_EQ(pathsOf(SearchEngine::search("f", "/s", videos, index.runner())),
              (std::vector<std::string>{"/gone/a.mov", "/gone/b.mkv"}));
}

TEST(SearchEngine, BlankLinesAreSkipped) {
    FakeIndex index;
    index.output = "\n/a/one.txt\n\n\n/a/two.txt";
    EXPECT_EQ(pathsOf(SearchEngine::search("o", "/a", {}, index.runner())),
              (std::vector<std::string>{"/a/one.txt", "/a/two.txt"}));
}

// Sizes are allocated bytes: a sparse file of 20 MiB occupies nothing.
TEST(SearchEngine, MinimumSizeComparesAllocatedBytes) {
    TempDir dir;
    Fixture::allocateFile(dir / "ten.bin", kTenMiB);
    // The size cases below need allocated bytes to equal the length exactly, so the test is
    // skipped where they differ.
    if (Fixture::allocatedBytes(dir / "ten.bin") != kTenMiB)
        GTEST_SKIP() << "this file system allocates other than the length";
    const int fd = ::open((dir / "sparse.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Extending the empty file writes no data, so it has a 20 MiB length but leaves a hole rather
    // than allocated bytes.
    ASSERT_EQ(::ftruncate(fd, 2 * kTenMiB), 0);
    ::close(fd);

    FakeIndex index;
    index.output = lines({dir / "ten.bin", dir / "sparse.bin"});
    struct Case {
        std::int64_t minBytes;
        std::vector<std::string> kept;
    };
    // The minimum is inclusive: exactly 10 MiB passes and one byte more drops the file. With 0 the
    // sparse file is kept, since 0 allocated bytes meets it.
    const Case cases[] = {{kTenMiB, {dir / "ten.bin"}},
                          {kTenMiB - 1, {dir / "ten.bin"}},
                          {kTenMiB + 1, {}},
                          {0, {dir / "ten.bin", dir / "sparse.bin"}}};
    for (const Case& c : cases) {
        SearchFilter filter;
        filter.minBytes = c.minBytes;
        EXPECT_EQ(pathsOf(SearchEngine::search("bin", dir.path(), filter, index.runner())), c.kept)
            << c.minBytes;
    }
    const auto hits = SearchEngine::search("bin", dir.path(), {}, index.runner());
    ASSERT_EQ(hits.size(), 2u);
    // A hit carries the last path component, the path, the kind from the extension and the
    // allocated size.
    EXPECT_EQ(hits[0], (SearchHit{"ten.bin", dir / "ten.bin", FileKind::other, kTenMiB}));
}

// A path the index lists but that is gone is a file of 0 bytes without a date.
TEST(SearchEngine, VanishedPathIsAnEmptyFile) {
    FakeIndex index;
    index.output = "/nowhere/clip.mp4\n";
    // The kind comes from the name alone, so the missing clip is still a video of size 0.
    const SearchHit gone{"clip.mp4", "/nowhere/clip.mp4", FileKind::video, 0};
    struct Case {
        SearchFilter filter;
        bool kept;
    };
    // The filter fields are kind, minimum bytes and days, in that order. The 0-byte file passes a
    // minimum of 0 but not 1. Having no date, it passes any age limit.
    const Case cases[] = {
        {{}, true},
        {{std::nullopt, 0, std::nullopt}, true},
        {{std::nullopt, 1, std::nullopt}, false},
        {{std::nullopt, std::nullopt, 1}, true},
        {{FileKind::video, std::nullopt, std::nullopt}, true},
        {{FileKind::document, std::nullopt, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        const auto hits = SearchEngine::search("clip", "/", c.filter, index.runner());
        EXPECT_EQ(hits, c.kept ? std::vector<SearchHit>{gone} : std::vector<SearchHit>{});
    }
}

// A ".app" name is an application whether folder or file, and such a folder is not reported under
// the folder kind.
TEST(SearchEngine, AppNamesAreApplicationsWhetherFolderOrFile) {
    TempDir dir;
    Fixture::makeDirs(dir / "Tool.app");
    Fixture::writeFile(dir / "Note.app", 1);
    Fixture::makeDirs(dir / "Plain");
    FakeIndex index;
    index.output = lines({dir / "Tool.app", dir / "Note.app", dir / "Plain"});

    SearchFilter apps;
    apps.kind = FileKind::app;
    EXPECT_EQ(pathsOf(SearchEngine::search("a", dir.path(), apps, index.runner())),
              (std::vector<std::string>{dir / "Tool.app", dir / "Note.app"}));
    SearchFilter folders;
    folders.kind = FileKind::folder;
    EXPECT_EQ(pathsOf(SearchEngine::search("a", dir.path(), folders, index.runner())),
              std::vector<std::string>{dir / "Plain"});
}

// The search alone counts desktop entries and AppImages as applications; the map's kinds
// (and so its colours) stay as they are.
TEST(SearchEngine, DesktopEntriesAndAppImagesAreApplications) {
    TempDir dir;
    for (const char* name : {"editor.desktop", "Tool.AppImage", "tool.appimage", "notes.txt"})
        Fixture::writeFile(dir / name, 1);
    // A folder with a ".desktop" name stays a folder; only such files are applications.
    Fixture::makeDirs(dir / "folder.desktop");
    FakeIndex index;
    index.output = lines({dir / "editor.desktop", dir / "Tool.AppImage", dir / "tool.appimage",
                          dir / "notes.txt", dir / "folder.desktop"});

    SearchFilter apps;
    apps.kind = FileKind::app;
    EXPECT_EQ(pathsOf(SearchEngine::search("o", dir.path(), apps, index.runner())),
              (std::vector<std::string>{dir / "editor.desktop", dir / "Tool.AppImage",
                                        dir / "tool.appimage"}));
    // Hits without a filter still carry the engine's kinds: the first, a desktop entry, is an app
    // and the last is the folder.
    const auto all = SearchEngine::search("o", dir.path(), {}, index.runner());
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].kind, FileKind::app);
    EXPECT_EQ(all[4].kind, FileKind::folder);
    // The tree's classification still calls these names other.
    EXPECT_EQ(FileKindRules::classify("editor.desktop", false), FileKind::other);
    EXPECT_EQ(FileKindRules::classify("Tool.AppImage", false), FileKind::other);
}

// Any exception from the runner is caught, and the search returns nothing instead.
TEST(SearchEngine, FailingRunnerGivesNothing) {
    const SearchEngine::Runner throws = [](const std::string&,
                                           const std::vector<std::string>&) -> std::string {
        throw std::runtime_error("timed out: /usr/bin/mdfind");
    };
    EXPECT_TRUE(SearchEngine::search("x", "/", {}, throws).empty());
}

// Without a runner the walk stands in for the index, and since it filters as it goes, a
// filter alone finds a large file even behind more than 120 small ones.
TEST(SearchEngine, WalkStandsInForTheIndex) {
    TempDir dir;
    for (int i = 0; i < 150; ++i)
        Fixture::writeText(dir / ("a/f" + std::to_string(i) + ".txt"), "x");
    // 2 MiB allocated, one level deeper than the 150 small files.
    Fixture::allocateFile(dir / "a/b/movie.mkv", 2 * 1048576);
    SearchFilter big;
    big.minBytes = 1048576;
    // With no runner argument the search walks the scope itself.
    const auto hits = SearchEngine::search("", dir.path(), big);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, dir / "a/b/movie.mkv");
    EXPECT_EQ(hits[0].kind, FileKind::video);
    // The walk gets the same cleaning and caseless matching as the index.
    EXPECT_EQ(SearchEngine::search("  F149.TXT\"", dir.path(), {}).size(), 1u);
    // f1, f10 to f19 and f100 to f149: 1 + 10 + 50 = 61.
    EXPECT_EQ(SearchEngine::search("f1", dir.path(), {}).size(), 61u);
}

} // namespace
