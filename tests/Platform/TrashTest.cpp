// SPDX-License-Identifier: MIT
#include "Platform/Trash.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Platform/TrashContents.hpp"
#include "Platform/TrashInfo.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TreeSnapshot.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrashTest : public ::testing::Test {
protected:
    IsolatedHome home;
    TempDir work;

    std::string infoOf(const TrashedItem& item) const {
        const std::string name = item.trashPath.substr(item.trashPath.rfind('/') + 1);
        return home.trash() + "/info/" + name + ".trashinfo";
    }
    static std::size_t entriesIn(const std::string& folder) {
        std::size_t count = 0;
        if (auto reader = DirReader::open(folder))
            while (reader->next())
                ++count;
        return count;
    }
    std::size_t trashed() const { return entriesIn(home.trash() + "/files"); }
};

// Each name is trashed and put back in turn. The names hold spaces, a percent sign, a newline and
// bytes that are not UTF-8. The "folder" entry is a tree holding a file with a NUL byte, an empty
// folder, a dangling relative link and a non-default mode, so the snapshots compare all of these.
TEST_F(TrashTest, MoveAndPutBackKeepEveryByte) {
    const std::string names[] = {"plain.txt", "with space & 100%.txt", "line\nbreak",
                                 "caf\xe9 not utf-8", "folder \xff"};
    for (const std::string& name : names) {
        const std::string path = work / name;
        // rfind with position 0 is a prefix test, so only "folder \xff" takes this branch.
        if (name.rfind("folder", 0) == 0) {
            // The explicit length of 3 keeps the NUL byte; the literal alone would end the string
            // at it.
            Fixture::writeText(path + "/inner/a.txt", std::string("a\0b", 3));
            Fixture::makeDirs(path + "/empty");
            // The link's target "../outside" does not exist, so the link has to travel as a link
            // and not be followed.
            Fixture::symlink("../outside", path + "/inner/link");
            ::chmod((path + "/inner").c_str(), 0750);
        } else {
            Fixture::writeText(path, "contents of " + name);
        }
        // One snapshot taken before the move serves as the reference both for the copy in the
        // trash and for the tree put back.
        const std::string before = treeSnapshot(path);

        const auto item = Trash::moveRecording(path);
        ASSERT_TRUE(item) << name;
        EXPECT_EQ(item->original, path);
        // When no name clashes, the trash keeps the item's own name, newline and invalid bytes
        // included.
        EXPECT_EQ(item->trashPath, home.trash() + "/files/" + name);
        EXPECT_FALSE(Fixture::exists(path));
        EXPECT_EQ(treeSnapshot(item->trashPath), before);
        // The Path line of the .trashinfo must decode back to exactly the original bytes.
        const auto record = TrashInfo::originalPath(Fixture::readText(infoOf(*item)));
        EXPECT_EQ(record, path);

        // A successful putBack removes both the entry under files and its record under info, as
        // the next two checks require.
        ASSERT_TRUE(Trash::putBack(*item)) << name;
        EXPECT_EQ(treeSnapshot(path), before);
        EXPECT_FALSE(Fixture::exists(item->trashPath));
        EXPECT_FALSE(Fixture::exists(infoOf(*item)));
    }
    // After every round trip the files folder is empty again, so no step left a stray entry.
    EXPECT_EQ(trashed(), 0u);
}

// The expected record shows the encoding rules: a space becomes %20, '%' becomes %25, a newline
// becomes %0A and each byte from \xff onward becomes an upper-case %XX. "(1).txt" stays as it is.
TEST_F(TrashTest, RecordIsEncodedAndDated) {
    const std::string path = work / "a b%\n\xff\xc3\xbc(1).txt";
    Fixture::writeText(path, "x");
    const auto item = Trash::moveRecording(path);
    ASSERT_TRUE(item);
    const std::string text = Fixture::readText(infoOf(*item));
    const std::string expected =
        "[Trash Info]\nPath=" + work.path() + "/a%20b%25%0A%FF%C3%BC(1).txt\nDeletionDate=";
    // Only the prefix is compared exactly, because the date that follows changes on each run.
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    const std::string date = text.substr(expected.size());
    // Each 'd' stands for any digit and every other character must match, so the date has no
    // fraction or zone and ends in a newline.
    const std::string shape = "dddd-dd-ddTdd:dd:dd\n";
    ASSERT_EQ(date.size(), shape.size()) << date;
    for (std::size_t i = 0; i < shape.size(); ++i)
        EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(date[i]))
                                    : date[i] == shape[i])
            << date;
}

// The data home does not exist at the start, so the first move must create the trash along with
// files and info. The 07777 mask keeps the setuid, setgid and sticky bits, so each folder must be
// exactly 0700.
TEST_F(TrashTest, HomeTrashIsMadePrivateWhenMissing) {
    ASSERT_FALSE(Fixture::exists(home.dataHome()));
    Fixture::writeText(work / "x", "x");
    ASSERT_TRUE(Trash::moveRecording(work / "x"));
    for (const std::string& folder :
         {home.trash(), home.trash() + "/files", home.trash() + "/info"}) {
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
}

// Three files named same.txt come from different folders in one batch. The first keeps the plain
// name, the second gets ".2" and the third ".3", and each record still names its own original.
TEST_F(TrashTest, ClashingNamesGetNamesOfTheirOwn) {
    std::vector<std::string> paths;
    for (const char* folder : {"a", "b", "c"}) {
        paths.push_back(work / folder + "/same.txt");
        Fixture::writeText(paths.back(), folder);
    }
    const auto moved = Trash::moveManyRecording(paths);
    ASSERT_EQ(moved.items.size(), 3u);
    const char* expected[] = {"same.txt", "same.txt.2", "same.txt.3"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(moved.items[i].trashPath, home.trash() + "/files/" + expected[i]);
        EXPECT_EQ(TrashInfo::originalPath(Fixture::readText(infoOf(moved.items[i]))), paths[i]);
    }
    // The loop runs with i = 2, 1, 0, putting the items back newest first. Reading b/same.txt then
    // proves that the ".2" entry went back to b.
    for (std::size_t i = 3; i-- > 0;)
        ASSERT_TRUE(Trash::putBack(moved.items[i]));
    EXPECT_EQ(Fixture::readText(work / "b/same.txt"), "b");
}

// The batch is one, missing, one again, two. The missing path fails, and so does the second "one",
// which is already gone. Successes and failures each keep input order, and errors holds the failed
// paths themselves.
TEST_F(TrashTest, BatchListsWhatDidNotMove) {
    Fixture::writeText(work / "one", "1");
    Fixture::writeText(work / "two", "2");
    const std::vector<std::string> paths{work / "one", work / "missing", work / "one",
                                         work / "two"};
    const auto moved = Trash::moveManyRecording(paths);
    ASSERT_EQ(moved.items.size(), 2u);
    EXPECT_EQ(moved.items[0].original, work / "one");
    EXPECT_EQ(moved.items[1].original, work / "two");
    EXPECT_EQ(moved.errors, (std::vector<std::string>{work / "missing", work / "one"}));
    EXPECT_EQ(trashed(), 2u);
    // An empty batch yields empty items and empty errors.
    const auto none = Trash::moveManyRecording({});
    EXPECT_TRUE(none.items.empty() && none.errors.empty());
}

TEST_F(TrashTest, ALinkIsTrashedNotWhatItPointsTo) {
    Fixture::writeText(work / "target/file", "kept");
    Fixture::symlink(work / "target", work / "to-folder");
    Fixture::symlink("target/file", work / "to-file");
    // With a trailing slash too: the path names the link, not the folder behind it.
    for (const char* name : {"to-folder", "to-file", "to-folder/"}) {
        // The loop puts each link back before the next name. This lets "to-folder/" find the link
        // that "to-folder" restored.
        const auto item = Trash::moveRecording(work / name);
        ASSERT_TRUE(item) << name;
        EXPECT_TRUE(Fixture::exists(work / "target/file"));
        struct stat info {};
        // lstat, unlike stat, does not follow the entry, so S_ISLNK proves the trash holds the
        // link itself.
        ASSERT_EQ(::lstat(item->trashPath.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
        ASSERT_TRUE(Trash::putBack(*item));
    }
    // The relative link "target/file" still resolves after its return, so it came back to the same
    // folder.
    EXPECT_EQ(Fixture::readText(work / "to-file"), "kept");
    EXPECT_EQ(trashed(), 0u);
}

TEST_F(TrashTest, PutBackNeverReplacesAndRecreatesFolders) {
    // The braced item is {original, trashPath} with an empty trash path. The put-back fails, and
    // it must not create "gone" on the way.
    EXPECT_FALSE(Trash::putBack({work / "gone/x", ""}));
    EXPECT_FALSE(Fixture::exists(work / "gone"));

    Fixture::writeText(work / "deep/er/x", "trashed");
    Fixture::writeText(work / "y", "trashed too");
    const auto x = Trash::moveRecording(work / "deep/er/x");
    const auto y = Trash::moveRecording(work / "y");
    ASSERT_TRUE(x && y);
    // Removing "deep" forces putBack of x to recreate both deep and deep/er.
    Fixture::removeTree(work / "deep");
    Fixture::writeText(work / "y", "occupant");

    // A file now occupies y, so putBack refuses. The occupant, the trashed copy and its record all
    // stay, which leaves a later retry possible.
    EXPECT_FALSE(Trash::putBack(*y));
    EXPECT_EQ(Fixture::readText(work / "y"), "occupant");
    EXPECT_EQ(Fixture::readText(y->trashPath), "trashed too");
    EXPECT_TRUE(Fixture::exists(infoOf(*y)));

    EXPECT_TRUE(Trash::putBack(*x));
    EXPECT_EQ(Fixture::readText(work / "deep/er/x"), "trashed");
}

TEST_F(TrashTest, PutBackRefusesANameGivenToAnotherItem) {
    Fixture::writeText(work / "a/x", "first");
    Fixture::writeText(work / "b/x", "second");
    const auto first = Trash::moveRecording(work / "a/x");
    ASSERT_TRUE(first);
    // Emptying the trash frees the name, so the second move takes the same trash name as the
    // first.
    ASSERT_TRUE(TrashContents::removeAll({home.trash()}));
    const auto second = Trash::moveRecording(work / "b/x");
    ASSERT_TRUE(second);
    ASSERT_EQ(second->trashPath, first->trashPath);

    // first's trash name now holds b/x with b/x's record, so putting first back must fail and
    // leave both a/x absent and the second item's contents intact.
    EXPECT_FALSE(Trash::putBack(*first));
    EXPECT_FALSE(Fixture::exists(work / "a/x"));
    EXPECT_EQ(Fixture::readText(second->trashPath), "second");
    EXPECT_TRUE(Trash::putBack(*second));
}

TEST_F(TrashTest, RelativePathsAndLongNames) {
    // The cut for the trash's own name falls inside the "é".
    const std::string longName = std::string(236, 'n') + "\xc3\xa9" + std::string(17, 'n');
    // 236 + 2 + 17 = 255 bytes.
    ASSERT_EQ(longName.size(), 255u);
    Fixture::writeText(work / longName, "long");
    Fixture::writeText(work / "relative.txt", "rel");
    Fixture::writeText(work / "up.txt", "up");
    Fixture::writeText(work / "real/linked.txt", "linked");
    Fixture::makeDirs(work / "real/inner");
    Fixture::makeDirs(work / "sub");
    Fixture::symlink(work / "real/inner", work / "sub/alias");
    // getcwd with a null buffer allocates the string, which is released with std::free after the
    // directory is restored.
    char* previous = ::getcwd(nullptr, 0);
    // Working from "sub" makes every path below relative. Each one goes through "..", repeated
    // slashes or the "alias" link.
    ASSERT_EQ(::chdir((work / "sub").c_str()), 0);
    const auto relative = Trash::moveRecording(".//../relative.txt");
    const auto up = Trash::moveRecording("../sub/../up.txt");
    // ".." after a link leads where the link's target leads.
    const auto linked = Trash::moveRecording("alias/../linked.txt");
    const auto item = Trash::moveRecording("../" + longName);
    // This put-back runs while "sub" is still current, because the item records its original as
    // the relative path it was given.
    const bool upBack = up && Trash::putBack(*up);
    ASSERT_EQ(::chdir(previous), 0);
    std::free(previous);

    ASSERT_TRUE(relative && up && linked && item);
    // The item keeps the path as given, while the record holds the absolute, normalised path.
    EXPECT_EQ(relative->original, ".//../relative.txt");
    EXPECT_EQ(TrashInfo::originalPath(Fixture::readText(infoOf(*relative))), work / "relative.txt");
    // The recorded path is work/real/linked.txt, not work/linked.txt, so ".." was resolved after
    // following the link.
    EXPECT_EQ(TrashInfo::originalPath(Fixture::readText(infoOf(*linked))),
              work / "real/linked.txt");
    EXPECT_TRUE(upBack);
    EXPECT_EQ(Fixture::readText(work / "up.txt"), "up");
    // The items are rebuilt with absolute originals, because their recorded relative paths would
    // now resolve from the restored working directory.
    EXPECT_TRUE(Trash::putBack({work / "real/linked.txt", linked->trashPath}));
    EXPECT_EQ(Fixture::readText(work / "real/linked.txt"), "linked");
    // The trash name stops before the split two-byte character and drops everything after it,
    // rather than keeping half of it.
    EXPECT_EQ(item->trashPath, home.trash() + "/files/" + std::string(236, 'n'));
    EXPECT_EQ(item->original, "../" + longName);
    EXPECT_TRUE(Trash::putBack({work / longName, item->trashPath}));
    EXPECT_EQ(Fixture::readText(work / longName), "long");
}

// A first move makes sure the trash exists. After that the trash, its files and info folders, the
// data home, the home, "/" and the empty path must all be refused.
TEST_F(TrashTest, TheTrashItselfIsNeverMoved) {
    Fixture::writeText(work / "x", "x");
    ASSERT_TRUE(Trash::moveRecording(work / "x"));
    for (const std::string& path : {home.trash(), home.trash() + "/files", home.trash() + "/info",
                                    home.dataHome(), home.home(), std::string("/"), std::string()})
        EXPECT_FALSE(Trash::moveRecording(path)) << path;
    // Exactly one entry under files and one under info prove that none of the refused paths moved
    // anything.
    EXPECT_EQ(trashed(), 1u);
    EXPECT_EQ(entriesIn(home.trash() + "/info"), 1u);
}

} // namespace
