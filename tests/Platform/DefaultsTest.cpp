// SPDX-License-Identifier: MIT
#include "Platform/Defaults.hpp"

#include "support/FifoTrap.hpp"
#include "support/TempDir.hpp"
#include "support/WithoutPrivileges.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes one value of each stored type through one Defaults, then reads them back through a second
// Defaults on the same file. The first Defaults lives only inside the inner block, so the second
// one can see only what reached the disk.
TEST(Defaults, ValuesKeepTheirTypeAcrossReloads) {
    TempDir dir;
    // Nothing else creates the config/Ostrel folders, so the test relies on Defaults making the
    // missing parents itself.
    const std::string file = dir / "config/Ostrel/defaults.json";
    {
        Defaults defaults(file);
        defaults.setValue("ostrel.recents", DefaultsStore::StringList{"/a", "/b"});
        defaults.setValue("ostrel.startHidden", true);
        defaults.setValue("ostrel.lastScanRoot", std::string("/home/ann"));
        // The explicit length of 15 keeps the embedded NUL and the 0xff byte. Built from the
        // literal alone, the string would stop at the NUL.
        defaults.setValue("ostrel.filters",
                          DefaultsStore::Data{std::string("[{\"id\":\"x\"}]\0\xff", 15)});
        defaults.setValue("ostrel.count", 2.5);
        defaults.setValue("gone", true);
        defaults.removeValue("gone");
    }
    // Reloads from disk. A key set and then removed must not come back, and a removal must not
    // disturb the other keys.
    Defaults again(file);
    EXPECT_EQ(again.stringList("ostrel.recents"), (DefaultsStore::StringList{"/a", "/b"}));
    EXPECT_TRUE(again.boolean("ostrel.startHidden"));
    EXPECT_EQ(again.string("ostrel.lastScanRoot"), "/home/ann");
    EXPECT_EQ(again.data("ostrel.filters")->bytes, std::string("[{\"id\":\"x\"}]\0\xff", 15));
    EXPECT_FALSE(again.string("ostrel.recents")); // another type reads as absent
    EXPECT_FALSE(again.value("gone"));
    // A non-zero number read as a boolean is true.
    EXPECT_TRUE(again.boolean("ostrel.count"));
}

// Stores the 256-byte string that holds every byte value, plus slices of it 0 to 4 bytes long,
// each under its own key "k0", "k1", and so on.
TEST(Defaults, DataOfEveryLengthAndByteSurvivesReload) {
    // Lengths 0-4 reach every padding case of the stored form.
    TempDir dir;
    const std::string file = dir / "defaults.json";
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    std::vector<std::string> values{all};
    // The slices start at byte 250, so even the short ones hold high byte values.
    for (std::size_t n = 0; n < 5; ++n)
        values.push_back(all.substr(250, n));
    {
        Defaults defaults(file);
        for (std::size_t i = 0; i < values.size(); ++i)
            defaults.setValue("k" + std::to_string(i), DefaultsStore::Data{values[i]});
    }
    Defaults again(file);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(again.data("k" + std::to_string(i))->bytes, values[i]) << i;
}

// One key is overwritten for each case, so every read sees only the latest value. Strings are
// matched without regard to case ("YES" is true), and a leading space still reads as a number ("
// 1" is true). Numbers are true unless they are zero, and a missing key is false.
TEST(Defaults, BooleanReadingOfOtherTypes) {
    TempDir dir;
    Defaults defaults(dir / "d.json");
    const std::pair<DefaultsStore::Value, bool> cases[] = {
        {std::string("YES"), true},
        {std::string("no"), false},
        {std::string(" 1"), true},
        {std::string("0"), false},
        {0.0, false},
        {1.0, true},
    };
    for (const auto& [value, expected] : cases) {
        defaults.setValue("k", value);
        EXPECT_EQ(defaults.boolean("k"), expected);
    }
    EXPECT_FALSE(defaults.boolean("missing"));
}

// Malformed JSON loads as an empty store and is left on disk exactly as it was. Only the first
// flush moves the old text to ".bad" and writes the new content, which a fresh Defaults then
// reads.
TEST(Defaults, UnreadableFileIsKeptAsideNotOverwritten) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    Fixture::writeText(file, "{ this is not json");
    Defaults defaults(file);
    EXPECT_FALSE(defaults.value("anything"));
    EXPECT_EQ(Fixture::readText(file), "{ this is not json"); // reading changes nothing
    defaults.setValue("ostrel.pins", DefaultsStore::StringList{"/x"});
    defaults.flush();
    EXPECT_EQ(Fixture::readText(file + ".bad"), "{ this is not json");
    EXPECT_EQ(Defaults(file).stringList("ostrel.pins"), (DefaultsStore::StringList{"/x"}));
}

// Two unusable files: one nested 100,000 levels deep, and one sparse file with a size of 100 GiB
// (100 << 30 = 107,374,182,400 bytes). For both, loadProblem reports the path with keptUnread
// false. Flushing moves the file aside whole. Its size is checked with stat rather than by reading
// it.
TEST(Defaults, UnusableContentIsKeptAsideAndTold) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    // One entry nested far too deep, and a sparse file claiming 100 GB.
    const std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const bool sparse : {false, true}) {
        // In the sparse case an empty file is written and then truncated up to its length, so no
        // data blocks are allocated.
        Fixture::writeText(file, sparse ? "" : deep);
        if (sparse) {
            ASSERT_EQ(::truncate(file.c_str(), off_t{100} << 30), 0);
        }
        Defaults defaults(file);
        EXPECT_FALSE(defaults.value("x"));
        const auto problem = defaults.loadProblem();
        ASSERT_TRUE(problem);
        EXPECT_FALSE(problem->keptUnread);
        EXPECT_EQ(problem->path, file);
        defaults.setValue("ostrel.pins", DefaultsStore::StringList{"/x"});
        defaults.flush();
        struct stat aside {};
        ASSERT_EQ(::stat((file + ".bad").c_str(), &aside), 0);
        EXPECT_EQ(aside.st_size, sparse ? off_t{100} << 30 : static_cast<off_t>(deep.size()));
        EXPECT_EQ(Defaults(file).stringList("ostrel.pins"), (DefaultsStore::StringList{"/x"}));
    }
    // A file that does not exist is not a load problem.
    EXPECT_FALSE(Defaults(dir / "missing.json").loadProblem());
}

// Each run writes new unusable text and flushes. The newest goes to ".bad" and earlier ones shift
// to ".bad.1", ".bad.2", and so on. For example, after run 2 (with a limit above 2), ".bad" holds
// run 2, ".bad.1" holds run 1 and ".bad.2" holds run 0. The place numbered limit is never used.
TEST(Defaults, AnEarlierKeptAsideFileIsNeverReplaced) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    const auto unusable = [](int run) { return "not json, run " + std::to_string(run); };
    const auto aside = [&](int place) {
        return place == 0 ? file + ".bad" : file + ".bad." + std::to_string(place);
    };
    const int limit = Defaults::kKeptAsideLimit;
    for (int run = 0; run < limit + 2; ++run) {
        Fixture::writeText(file, unusable(run));
        Defaults defaults(file);
        defaults.setValue("ostrel.pins", DefaultsStore::StringList{"/x"});
        defaults.flush();
        // The newest at ".bad", each earlier one a place further on; past the limit the
        // oldest go.
        for (int place = 0; place < limit; ++place) {
            if (place <= run)
                EXPECT_EQ(Fixture::readText(aside(place)), unusable(run - place)) << run;
            else
                EXPECT_FALSE(Fixture::exists(aside(place))) << run;
        }
        EXPECT_FALSE(Fixture::exists(aside(limit)));
    }

    // When the oldest place cannot be freed, nothing moves and nothing is written over.
    Fixture::writeText(aside(limit - 1) + "-folder/inside", "x");
    ASSERT_EQ(::unlink(aside(limit - 1).c_str()), 0);
    ASSERT_EQ(::rename((aside(limit - 1) + "-folder").c_str(), aside(limit - 1).c_str()), 0);
    Fixture::writeText(file, "yet another unusable file");
    {
        Defaults defaults(file);
        defaults.setValue("ostrel.pins", DefaultsStore::StringList{"/y"});
        defaults.flush();
        // The new value is still held in memory even though the file on disk was not replaced.
        EXPECT_EQ(defaults.stringList("ostrel.pins"), (DefaultsStore::StringList{"/y"}));
    }
    EXPECT_EQ(Fixture::readText(file), "yet another unusable file");
    for (int place = 0; place + 1 < limit; ++place)
        EXPECT_EQ(Fixture::readText(aside(place)), unusable(limit + 1 - place));
    EXPECT_EQ(Fixture::readText(aside(limit - 1) + "/inside"), "x");
}

// withoutPrivileges returns an empty optional when it cannot drop privileges, and the test then
// skips. Unprivileged, the root-owned mode-0600 file cannot be read: loadProblem reports
// keptUnread, new values live only in memory, and the file and the absence of a ".bad" copy both
// stay as they were.
TEST(Defaults, AFileThatCannotBeReadIsNeverReplaced) {
    // As after one run with sudo: the file belongs to root, mode 0600.
    TempDir dir;
    // The folder is made writable by anyone, so only the file's own mode can stop the unprivileged
    // run.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string file = dir / "defaults.json";
    Fixture::writeText(file, R"({"ostrel.pins":["/mine"]})");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const auto result = withoutPrivileges([&] {
        Defaults defaults(file);
        const auto problem = defaults.loadProblem();
        defaults.setValue("ostrel.recents", DefaultsStore::StringList{"/r"});
        defaults.flush();
        return problem && problem->keptUnread && problem->path == file &&
               defaults.stringList("ostrel.recents") == DefaultsStore::StringList{"/r"};
    });
    if (!result) GTEST_SKIP() << "cannot run without privileges here";
    EXPECT_TRUE(*result);
    EXPECT_EQ(Fixture::readText(file), R"({"ostrel.pins":["/mine"]})");
    EXPECT_FALSE(Fixture::exists(file + ".bad"));
}

// Opening a FIFO for reading would block until a writer appears. Defaults must report notAFile and
// keptUnread without opening it for reading, must keep new values in memory, and must leave the
// FIFO in place with no ".bad" copy.
TEST(Defaults, AFifoInTheFilesPlaceIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    const FifoTrap fifo(file);
    ASSERT_TRUE(fifo.made());
    {
        Defaults defaults(file);
        const auto problem = defaults.loadProblem();
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->keptUnread);
        EXPECT_TRUE(problem->notAFile);
        EXPECT_EQ(problem->path, file);
        defaults.setValue("ostrel.pins", DefaultsStore::StringList{"/x"});
        defaults.flush();
        EXPECT_EQ(defaults.stringList("ostrel.pins"), DefaultsStore::StringList{"/x"});
    }
    EXPECT_FALSE(fifo.caughtReader());
    struct stat info {};
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(Fixture::exists(file + ".bad"));
}

// A single write keeps entries it does not own, including ones with object values. The temporary
// Defaults is destroyed at the end of its statement, and the file is read after that.
TEST(Defaults, EntriesOfForeignTypesSurviveWrites) {
    TempDir dir;
    const std::string file = dir / "defaults.json";
    Fixture::writeText(file, R"({"other.app.window":{"x":1,"y":[2,3]},"ostrel.pins":["/a"]})");
    Defaults(file).setValue("ostrel.startHidden", false);
    const std::string text = Fixture::readText(file);
    EXPECT_NE(text.find("other.app.window"), std::string::npos);
    EXPECT_NE(text.find("\"/a\""), std::string::npos);
}

} // namespace
