// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ZipEngine.hpp"
#include "Engine/Scan/DirReader.hpp"
#include "Engine/System/Shell.hpp"

#include "support/TempDir.hpp"
#include "support/WithoutPrivileges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The entry names of an archive, sorted.
std::vector<std::string> entriesOf(const std::string& archive) {
    // unzip -Z1 prints one entry name per line. The loop splits at each line feed. After a final
    // line feed, start reaches the end and the loop stops, so no empty name is added. Text without
    // a final line feed ends at npos and breaks. Empty output gives no names.
    const std::string listing = Shell::run("/usr/bin/unzip", {"-Z1", archive}, 30);
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t end = listing.find('\n', start);
        names.push_back(listing.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sorted names of the entries in a folder; a folder that cannot be opened gives an empty list. The
// expected lists never hold "." or "..", so the reader leaves them out.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (auto reader = DirReader::open(folder)) {
        while (const auto entry = reader->next())
            names.emplace_back(entry->name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// The common parent is the deepest folder that holds every path, compared by whole components, so
// "/ab/c" and "/a/d" share only "/". One path gives its own parent. A path that is itself the
// parent of another ("/x/y") contributes its parent ("/x"). Input order does not matter, and an
// empty list gives "/".
TEST(ZipEngine, CommonParent) {
    struct Case {
        Names paths;
        std::string parent;
    };
    const Case cases[] = {
        {{"/Users/me/Downloads/a.dmg"}, "/Users/me/Downloads"},
        {{"/Users/me/Downloads/a.dmg", "/Users/me/Movies/clips"}, "/Users/me"},
        {{"/Users/me/Movies/clips", "/Users/me/Downloads/a.dmg"}, "/Users/me"},
        {{"/a", "/b"}, "/"},
        {{"/x/y/z", "/x/y"}, "/x"},
        {{"/ab/c", "/a/d"}, "/"},
        {{"/x/a", "/x/b", "/x/y/c"}, "/x"},
        {{}, "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipEngine::commonParent(c.paths), c.parent) << c.paths.size();
}

TEST(ZipEngine, SuggestedName) {
    const std::string name = ZipEngine::suggestedName();
    const std::string shape = "Mervane-0000-00-00-0000.zip"; // 0 stands for a digit
    ASSERT_EQ(name.size(), shape.size()) << name;
    // Each '0' in the shape accepts any digit and every other character must match exactly, so
    // only layout and length are checked, not the digits' values.
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '0')
            EXPECT_TRUE(name[i] >= '0' && name[i] <= '9') << name;
        else
            EXPECT_EQ(name[i], shape[i]) << name;
    }
}

// Entry names are relative to the sources' common parent. A lone file is stored by its bare name.
// Two sources under "me" keep their paths from there, and a folder gets its own entry ending in
// '/'.
TEST(ZipEngine, ArchivesBelowTheCommonParent) {
    TempDir dir;
    Fixture::writeText(dir / "me/Downloads/a.dmg", "disk");
    Fixture::writeText(dir / "me/Movies/clips/one.mov", "1");
    Fixture::writeText(dir / "me/Movies/clips/two.mov", "2");
    Fixture::makeDirs(dir / "out");

    ASSERT_TRUE(ZipEngine::archive({dir / "me/Downloads/a.dmg"}, dir / "out/single.zip"));
    EXPECT_EQ(entriesOf(dir / "out/single.zip"), Names{"a.dmg"});

    // A plain file already at the destination is replaced by the new archive.
    Fixture::writeText(dir / "out/both.zip", "an older file in the way");
    ASSERT_TRUE(ZipEngine::archive({dir / "me/Downloads/a.dmg", dir / "me/Movies/clips"},
                                   dir / "out/both.zip"));
    EXPECT_EQ(entriesOf(dir / "out/both.zip"),
              (Names{"Downloads/a.dmg", "Movies/clips/", "Movies/clips/one.mov",
                     "Movies/clips/two.mov"}));
    const std::string longest = std::string(251, 'n') + ".zip"; // at the name limit
    ASSERT_TRUE(ZipEngine::archive({dir / "me/Downloads/a.dmg"}, dir / ("out/" + longest)));
    EXPECT_EQ(namesIn(dir / "out"), (Names{"both.zip", longest, "single.zip"})); // nothing aside
    // Archiving leaves the sources in place.
    EXPECT_TRUE(Fixture::exists(dir / "me/Movies/clips/one.mov"));
}

// zip reads "-m" as its option to delete files once archived, so a source of that name must reach
// the tool as a path. The checks show both files stored and both still on disk with their content.
TEST(ZipEngine, AFileNamedLikeAnOptionIsArchivedNotObeyed) {
    TempDir dir;
    Fixture::writeText(dir / "src/-m", "not an option");
    Fixture::writeText(dir / "src/b", "b");
    ASSERT_TRUE(ZipEngine::archive({dir / "src/-m", dir / "src/b"}, dir / "out.zip"));
    EXPECT_EQ(entriesOf(dir / "out.zip"), (Names{"-m", "b"}));
    EXPECT_EQ(Fixture::readText(dir / "src/-m"), "not an option");
    EXPECT_EQ(Fixture::readText(dir / "src/b"), "b");
}

// The content of one entry of an archive.
std::string entryText(const std::string& archive, const std::string& entry) {
    // unzip -p writes the entry's content to standard output.
    return Shell::run("/usr/bin/unzip", {"-p", archive, entry}, 30);
}

// zip takes a lone "-" as standard input, so reading the entry back proves the file's own bytes
// were stored.
TEST(ZipEngine, AFileNamedDashIsArchivedNotStandardInput) {
    TempDir dir;
    Fixture::writeText(dir / "src/-", "the real file");
    Fixture::writeText(dir / "src/b", "b");
    ASSERT_TRUE(ZipEngine::archive({dir / "src/-", dir / "src/b"}, dir / "out.zip"));
    EXPECT_EQ(entriesOf(dir / "out.zip"), (Names{"-", "b"}));
    EXPECT_EQ(entryText(dir / "out.zip", "-"), "the real file");
}

// Links inside a source, and a source that is itself a link, are stored as links. So
// "elsewhere/secret" and the root's contents never enter the archive. A link entry's content is
// its target path, which the last check compares.
TEST(ZipEngine, LinksAreArchivedAsLinks) {
    TempDir dir;
    Fixture::writeText(dir / "elsewhere/secret", "not part of the sources");
    Fixture::writeText(dir / "src/folder/file", "f");
    Fixture::symlink(dir / "elsewhere", dir / "src/folder/to elsewhere");
    Fixture::symlink("/", dir / "src/folder/to root");
    Fixture::symlink(dir / "elsewhere", dir / "src/link source");
    ASSERT_TRUE(ZipEngine::archive({dir / "src/folder", dir / "src/link source"}, dir / "out.zip"));
    EXPECT_EQ(entriesOf(dir / "out.zip"), (Names{"folder/", "folder/file", "folder/to elsewhere",
                                                 "folder/to root", "link source"}));
    EXPECT_EQ(entryText(dir / "out.zip", "folder/to elsewhere"), dir / "elsewhere");
}

TEST(ZipEngine, WhatZipWouldSkipFailsTheArchive) {
    TempDir dir;
    // Opening the temporary folder, and later the out folder, to all users keeps them reachable
    // and writable once the lambda runs without privileges.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    Fixture::writeText(dir / "src/open/file", "f");
    Fixture::writeText(dir / "src/open/deeper/closed/inside", "never seen by zip");
    Fixture::writeText(dir / "src/unreadable/file", "f");
    Fixture::writeText(dir / "src/unreadable/locked", "never read by zip");
    Fixture::makeDirs(dir / "out");
    ASSERT_EQ(::chmod((dir / "out").c_str(), 0777), 0);
    // Mode 0 makes one folder unenterable and one file unreadable for an unprivileged user.
    ASSERT_EQ(::chmod((dir / "src/open/deeper/closed").c_str(), 0), 0);
    ASSERT_EQ(::chmod((dir / "src/unreadable/locked").c_str(), 0), 0);
    // withoutPrivileges returns no value when it cannot drop privileges, and the test then skips.
    // Both failing archives must return false while a readable file still succeeds. Only c.zip may
    // remain in out, so a failed run leaves no partial archive.
    const auto result = withoutPrivileges([&] {
        return !ZipEngine::archive({dir / "src/open"}, dir / "out/a.zip") &&
               !ZipEngine::archive({dir / "src/unreadable"}, dir / "out/b.zip") &&
               ZipEngine::archive({dir / "src/open/file"}, dir / "out/c.zip");
    });
    if (!result) GTEST_SKIP() << "cannot run without privileges here";
    EXPECT_TRUE(*result);
    EXPECT_EQ(namesIn(dir / "out"), Names{"c.zip"});
}

// A folder that can be listed but not entered: zip names what is inside, warns that it
// cannot find it, leaves it out and still exits with success.
TEST(ZipEngine, AnEntryTheToolLeftOutFailsTheArchive) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    Fixture::writeText(dir / "src/s/top", "t");
    Fixture::writeText(dir / "src/s/lock/c", "never reached by zip");
    Fixture::writeText(dir / "out/a.zip", "an earlier archive");
    ASSERT_EQ(::chmod((dir / "out").c_str(), 0777), 0);
    // Mode 0444 lets the folder be listed but not entered, so zip learns the name c but cannot
    // open it. The detail names the missing entry as stored, relative to the common parent.
    ASSERT_EQ(::chmod((dir / "src/s/lock").c_str(), 0444), 0);
    const auto result = withoutPrivileges([&] {
        const ZipEngine::Result archived = ZipEngine::archive({dir / "src/s"}, dir / "out/a.zip");
        return archived.outcome == ZipEngine::Outcome::incomplete && archived.detail == "s/lock/c";
    });
    if (!result) GTEST_SKIP() << "cannot run without privileges here";
    EXPECT_TRUE(*result);
    // Only what this run wrote is gone; the archive that stood there before stays.
    EXPECT_EQ(namesIn(dir / "out"), Names{"a.zip"});
    EXPECT_EQ(Fixture::readText(dir / "out/a.zip"), "an earlier archive");
    // Restoring the mode lets the last check read the file, which shows the source was left alone.
    ASSERT_EQ(::chmod((dir / "src/s/lock").c_str(), 0755), 0);
    EXPECT_EQ(Fixture::readText(dir / "src/s/lock/c"), "never reached by zip");
}

TEST(ZipEngine, WhatTheArchiveCannotHoldFailsIt) {
    TempDir dir;
    Fixture::writeText(dir / "src/real/a.txt", "a");
    Fixture::writeText(dir / "elsewhere/b.txt", "b");
    Fixture::symlink(dir / "elsewhere", dir / "src/linked");
    Fixture::writeText(dir / "src/piped/file", "f");
    // A named pipe, which zip leaves out.
    ASSERT_EQ(::mkfifo((dir / "src/piped/fifo").c_str(), 0644), 0);

    // Its folder is a link leading out of the common folder: zip could not reach it.
    ZipEngine::Result archived =
        ZipEngine::archive({dir / "src/real/a.txt", dir / "src/linked/b.txt"}, dir / "a.zip");
    // A source reached through a link that leads out of the common folder is reported as left out,
    // with its full source path as detail. A pipe inside a source makes the archive incomplete,
    // reported by its entry name.
    EXPECT_EQ(archived.outcome, ZipEngine::Outcome::leftOut);
    EXPECT_EQ(archived.detail, dir / "src/linked/b.txt");
    // zip skips pipes.
    archived = ZipEngine::archive({dir / "src/piped"}, dir / "b.zip");
    EXPECT_EQ(archived.outcome, ZipEngine::Outcome::incomplete);
    EXPECT_EQ(archived.detail, "piped/fifo");
    // Neither failed run left an archive in the temporary folder.
    EXPECT_EQ(namesIn(dir.path()), (Names{"elsewhere", "src"}));

    // The link itself as a source is archived as the link it is.
    ASSERT_TRUE(ZipEngine::archive({dir / "src/real/a.txt", dir / "src/linked"}, dir / "c.zip"));
    // Given directly, the link is stored as one entry named "linked" and is not followed into
    // "elsewhere".
    EXPECT_EQ(entriesOf(dir / "c.zip"), (Names{"linked", "real/a.txt"}));
}

TEST(ZipEngine, RefusalsTouchNothing) {
    TempDir dir;
    Fixture::writeText(dir / "src/keep.txt", "keep");
    Fixture::writeText(dir / "old.zip", "old");
    Fixture::makeDirs(dir / "a-folder");
    Fixture::writeText(dir / "a-folder/inside", "in");
    Fixture::symlink(dir / "src", dir / "alias");
    struct Case {
        const char* what;
        Names paths;
        std::string to;
    };
    // Each case must be refused before anything is written: no paths, no existing source, a
    // destination inside a source (written plainly, through "..", or through the alias link), a
    // destination equal to a source, and a destination that is a folder. "x" does not exist, so
    // "x/.." must be resolved without it on disk.
    const Case cases[] = {
        {"no paths", {}, dir / "old.zip"},
        {"none exists", {dir / "missing"}, dir / "old.zip"},
        {"inside a source", {dir / "src"}, dir / "src/out.zip"},
        {"inside a source after ..", {dir / "src"}, dir / "x/../src/out.zip"},
        {"inside a source through a link", {dir / "src"}, dir / "alias/out.zip"},
        {"onto a source", {dir / "src/keep.txt"}, dir / "src/keep.txt"},
        {"onto a source through a link", {dir / "src/keep.txt"}, dir / "alias/keep.txt"},
        {"a folder at the destination", {dir / "src/keep.txt"}, dir / "a-folder"},
    };
    // After every case, the source, the old archive, the folder's content and both listings must
    // be exactly as set up, so a refusal leaves no working file either.
    for (const Case& c : cases) {
        EXPECT_FALSE(ZipEngine::archive(c.paths, c.to)) << c.what;
        EXPECT_EQ(Fixture::readText(dir / "src/keep.txt"), "keep") << c.what;
        EXPECT_EQ(Fixture::readText(dir / "old.zip"), "old") << c.what;
        EXPECT_EQ(Fixture::readText(dir / "a-folder/inside"), "in") << c.what;
        EXPECT_EQ(namesIn(dir / "src"), Names{"keep.txt"}) << c.what;
        EXPECT_EQ(namesIn(dir.path()), (Names{"a-folder", "alias", "old.zip", "src"})) << c.what;
    }
}

// Runs with a small file-size limit (and SIGXFSZ ignored), which the zip tool inherits.
class FileSizeLimit {
public:
    // Saves the current file-size limit and SIGXFSZ handler, then lowers only the soft limit and
    // keeps the hard one. With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of
    // ending the process. Child processes inherit both the limit and the ignored signal across
    // exec.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and the handler, so nothing after the scope runs under the small limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    // Holds what std::signal returned, so the destructor can put it back.
    void (*previousHandler_)(int) = nullptr;
};

TEST(ZipEngine, AFailingToolLeavesTheOldDestination) {
    TempDir dir;
    // Incompressible, so the archive outgrows the limit.
    std::string noise;
    // A linear congruential generator with a fixed seed gives the same 512 KiB on each run. Taking
    // the top byte of each state avoids the weak low bits of a power-of-two modulus.
    std::uint32_t state = 12345;
    for (int i = 0; i < 512 * 1024; ++i) {
        state = state * 1664525u + 1013904223u;
        noise += static_cast<char>(state >> 24);
    }
    Fixture::writeText(dir / "src/noise.bin", noise);
    Fixture::writeText(dir / "out.zip", "previous archive");
    {
        // Half a MiB of noise cannot compress below 64 KiB, so zip's write fails. The block ends
        // before the checks, so the limit is lifted when files are read back.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(ZipEngine::archive({dir / "src/noise.bin"}, dir / "out.zip"));
    }
    // The failed run left the earlier archive untouched and no working file beside it.
    EXPECT_EQ(Fixture::readText(dir / "out.zip"), "previous archive");
    EXPECT_EQ(namesIn(dir.path()), (Names{"out.zip", "src"}));
    EXPECT_EQ(Fixture::readText(dir / "src/noise.bin"), noise);
}

} // namespace
