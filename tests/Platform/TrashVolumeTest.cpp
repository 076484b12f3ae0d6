// SPDX-License-Identifier: MIT
// Moves between file systems, on a tmpfs the test mounts (skipped where it may not).
#include "Platform/Trash.hpp"

#include "Platform/TrashContents.hpp"
#include "Platform/TrashFolders.hpp"
#include "Platform/TrashInfo.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TmpfsMount.hpp"
#include "support/TreeSnapshot.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test mounts a tmpfs under work/volume, so items there live on another file system than the
// home trash. uid is the decimal user id used in the volume trash names.
class TrashVolumeTest : public ::testing::Test {
protected:
    // The mount point must exist before the mount. A GTEST_SKIP in SetUp skips the test body too.
    void SetUp() override {
        Fixture::makeDirs(work / "volume");
        volume = std::make_unique<TmpfsMount>(work / "volume");
        if (!volume->isMounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
        uid = std::to_string(::getuid());
    }
    // Releasing the mount object here happens before the fixture's members, work among them, are
    // destroyed.
    void TearDown() override { volume.reset(); }

    std::string onVolume(const std::string& relative) const { return work / "volume/" + relative; }

    IsolatedHome home;
    TempDir work;
    std::unique_ptr<TmpfsMount> volume;
    std::string uid;
};

// An item on the volume goes to ".Trash-<uid>" at the volume's top, which is made with mode 0700.
// Its record holds the absolute path, and the home trash gets nothing.
TEST_F(TrashVolumeTest, AnItemGoesToItsVolumesOwnTrash) {
    Fixture::writeText(onVolume("dir/item one"), "on the volume");
    Fixture::writeText(onVolume("dir/sub/two"), "2");
    const std::string before = treeSnapshot(onVolume("dir"));

    const auto item = Trash::moveRecording(onVolume("dir"));
    ASSERT_TRUE(item);
    const std::string trash = onVolume(".Trash-" + uid);
    EXPECT_EQ(item->trashPath, trash + "/files/dir");
    struct stat info {};
    ASSERT_EQ(::lstat(trash.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(TrashInfo::originalPath(Fixture::readText(trash + "/info/dir.trashinfo")),
              onVolume("dir"));
    EXPECT_FALSE(Fixture::exists(home.trash() + "/files/dir"));

    ASSERT_TRUE(Trash::putBack(*item));
    EXPECT_EQ(treeSnapshot(onVolume("dir")), before);
    EXPECT_FALSE(Fixture::exists(trash + "/info/dir.trashinfo"));
}

// A shared ".Trash" without the sticky bit (0777) is passed over for ".Trash-<uid>". With the
// sticky bit (01777) its per-user folder ".Trash/<uid>" is used.
TEST_F(TrashVolumeTest, ASharedStickyTrashIsUsedAndAnOpenOneIsNot) {
    Fixture::makeDirs(onVolume(".Trash"));
    ::chmod(onVolume(".Trash").c_str(), 0777);
    Fixture::writeText(onVolume("a"), "a");
    const auto open = Trash::moveRecording(onVolume("a"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->trashPath, onVolume(".Trash-" + uid + "/files/a"));

    ::chmod(onVolume(".Trash").c_str(), 01777);
    Fixture::writeText(onVolume("b"), "b");
    const auto shared = Trash::moveRecording(onVolume("b"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->trashPath, onVolume(".Trash/" + uid + "/files/b"));
    // Both stay trash folders of ours: counted and emptied alike.
    EXPECT_EQ(TrashFolders::existing({volume->path()}),
              (std::vector<std::string>{onVolume(".Trash/" + uid), onVolume(".Trash-" + uid)}));
    EXPECT_TRUE(Trash::putBack(*shared));
    EXPECT_TRUE(Trash::putBack(*open));
}

// Each case puts something unusable at ".Trash-<uid>": a link to another folder, a plain file, or
// a folder owned by another user. The move must then fail with no side effects, and it must not
// fall back to the home trash.
TEST_F(TrashVolumeTest, WithoutAUsableTrashNothingMoves) {
    Fixture::makeDirs(work / "elsewhere");
    // needsRoot defaults to false, so only the case that changes ownership asks for it.
    struct Case {
        const char* name;
        void (*prepare)(const std::string& trash, const std::string& elsewhere);
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"link to elsewhere",
         [](const std::string& trash, const std::string& elsewhere) {
             Fixture::symlink(elsewhere, trash);
         }},
        {"a file", [](const std::string& trash,
                      const std::string&) { Fixture::writeText(trash, "not a folder"); }},
        {"another user's",
         [](const std::string& trash, const std::string&) {
             Fixture::makeDirs(trash + "/files");
             Fixture::makeDirs(trash + "/info");
             // A failed chown would leave the case testing a usable trash, so setup aborts
             // instead.
             if (::chown(trash.c_str(), ::getuid() + 1, ::getgid()) != 0) std::abort();
         },
         true},
    };
    Fixture::writeText(onVolume("keep/me"), "stays");
    const std::string before = treeSnapshot(onVolume("keep"));
    const std::string elsewhere = treeSnapshot(work / "elsewhere");
    for (const Case& c : cases) {
        // Only root can give a folder to another uid, so others skip that case.
        if (c.needsRoot && ::geteuid() != 0) continue;
        const std::string trash = onVolume(".Trash-" + uid);
        // Together the two calls clear whatever the previous case left, whether a folder, a file
        // or a link.
        Fixture::removeTree(trash);
        ::unlink(trash.c_str());
        c.prepare(trash, work / "elsewhere");

        EXPECT_FALSE(Trash::moveRecording(onVolume("keep"))) << c.name;
        EXPECT_EQ(treeSnapshot(onVolume("keep")), before) << c.name;
        // The "elsewhere" snapshot shows that the link was not followed into its target.
        EXPECT_EQ(treeSnapshot(work / "elsewhere"), elsewhere) << c.name;
        EXPECT_FALSE(Fixture::exists(trash + "/info/keep.trashinfo")) << c.name;
        EXPECT_FALSE(Fixture::exists(home.trash() + "/files/keep")) << c.name;
    }
}

// Two items land in the volume trash and one in the home trash.
TEST_F(TrashVolumeTest, VolumeTrashesAreCountedAndEmptied) {
    Fixture::writeText(onVolume("v1"), "1");
    Fixture::writeText(onVolume("v2"), "2");
    Fixture::writeText(work / "h1", "3");
    ASSERT_EQ(Trash::moveManyRecording({onVolume("v1"), onVolume("v2"), work / "h1"}).items.size(),
              3u);

    // The volume is passed twice but appears once. The home trash comes first, then the volume's
    // trash.
    const auto folders = TrashFolders::existing({volume->path(), volume->path()});
    EXPECT_EQ(folders, (std::vector<std::string>{home.trash(), onVolume(".Trash-" + uid)}));
    // The count of 3 spans both folders, and removeAll empties both.
    EXPECT_EQ(TrashContents::count(folders), 3);
    EXPECT_TRUE(TrashContents::removeAll(folders));
    EXPECT_EQ(TrashContents::count(folders), 0);
    EXPECT_FALSE(Fixture::exists(onVolume(".Trash-" + uid + "/info/v1.trashinfo")));
}

} // namespace
