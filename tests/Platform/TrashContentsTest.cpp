// SPDX-License-Identifier: MIT
#include "Platform/TrashContents.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Platform/Trash.hpp"
#include "Platform/TrashFolders.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TmpfsMount.hpp"
#include "support/TreeSnapshot.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Symlinks moved into the trash must be removed themselves, never followed; the snapshot proves
// the outside tree is untouched. The orphan record has no item, so the count is 4, and it is still
// deleted, leaving info empty.
TEST(TrashContents, EmptyingNeverLeavesTheTrash) {
    IsolatedHome home;
    TempDir outside;
    Fixture::writeText(outside / "file", "outside");
    Fixture::writeText(outside / "folder/inner", "outside too");
    const std::string before = treeSnapshot(outside.path());

    TempDir work;
    Fixture::symlink(outside / "file", work / "link to file");
    Fixture::symlink(outside / "folder", work / "link to folder");
    Fixture::makeDirs(work / "holder");
    Fixture::symlink(outside / "folder", work / "holder/link inside");
    Fixture::writeText(work / "read-only/deep/file", "x");
    const auto moved = Trash::moveManyRecording(
        {work / "link to file", work / "link to folder", work / "holder", work / "read-only"});
    ASSERT_EQ(moved.items.size(), 4u);
    // Read-only trees (module caches are) are emptied too.
    ::chmod((moved.items[3].trashPath + "/deep").c_str(), 0500);
    ::chmod(moved.items[3].trashPath.c_str(), 0500);
    Fixture::writeText(home.trash() + "/info/orphan.trashinfo", "[Trash Info]\n");

    EXPECT_EQ(TrashContents::count({home.trash()}), 4);
    EXPECT_TRUE(TrashContents::removeAll({home.trash()}));
    EXPECT_EQ(TrashContents::count({home.trash()}), 0);
    auto info = DirReader::open(home.trash() + "/info");
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->next());
    EXPECT_EQ(treeSnapshot(outside.path()), before);
}

// A tmpfs mounted on a trashed folder cannot be removed. removeAll reports false, leaves the tmpfs
// contents alone, keeps only that item's record, and still removes "gone".
TEST(TrashContents, WhatCannotBeRemovedKeepsItsRecord) {
    IsolatedHome home;
    TempDir work;
    Fixture::writeText(work / "gone", "1");
    Fixture::makeDirs(work / "mount point");
    const auto moved = Trash::moveManyRecording({work / "gone", work / "mount point"});
    ASSERT_EQ(moved.items.size(), 2u);
    // Another file system mounted inside the trash is not the trash's to delete.
    TmpfsMount volume(moved.items[1].trashPath);
    if (!volume.isMounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    Fixture::writeText(volume.path() + "/precious", "kept");

    EXPECT_FALSE(TrashContents::removeAll({home.trash()}));
    EXPECT_EQ(Fixture::readText(volume.path() + "/precious"), "kept");
    EXPECT_FALSE(Fixture::exists(home.trash() + "/info/gone.trashinfo"));
    EXPECT_TRUE(Fixture::exists(home.trash() + "/info/mount point.trashinfo"));
    EXPECT_EQ(TrashContents::count({home.trash()}), 1);
}

// A chain of `depth` folders below `top`, too deep for one path, a file at the bottom.
void makeChain(const std::string& top, int depth) {
    Fixture::makeDirs(top);
    // Each level is made and opened relative to the one above, so no single path ever grows past
    // the system's limit. At 6000 levels "d/" alone is 12,000 characters.
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, "d", 0755);
        const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = below;
    }
    // A failed ASSERT here returns only from this helper.
    ASSERT_GE(fd, 0);
    ::close(::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::close(fd);
}

// Runs `work` on a thread with a stack of `bytes`, as a worker thread may have.
void onSmallStack(std::size_t bytes, void (*work)(void*), void* argument) {
    // The lambda captures nothing, so it converts to the function pointer pthread_create needs.
    // call stays alive on this stack until the join.
    struct Call {
        void (*work)(void*);
        void* argument;
    } call{work, argument};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    ASSERT_EQ(::pthread_create(
                  &thread, &attributes,
                  [](void* c) -> void* {
                      static_cast<Call*>(c)->work(static_cast<Call*>(c)->argument);
                      return nullptr;
                  },
                  &call),
              0);
    ::pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Empties 6000 nested levels on a 2 MiB stack (2 << 20 = 2,097,152 bytes).
TEST(TrashContents, EmptiesAChainOfFoldersDeeperThanAStackHolds) {
    IsolatedHome home;
    TempDir work;
    makeChain(work / "deep", 6000);
    ASSERT_TRUE(Trash::moveRecording(work / "deep"));
    struct Run {
        std::string trash;
        bool emptied = false;
    } run{home.trash()};
    onSmallStack(
        2 << 20,
        [](void* r) {
            auto* run = static_cast<Run*>(r);
            run->emptied = TrashContents::removeAll({run->trash});
        },
        &run);
    EXPECT_TRUE(run.emptied);
    EXPECT_EQ(TrashContents::count({home.trash()}), 0);
}

// Only real file systems are kept: proc, sysfs, cgroup2 and squashfs are dropped, while ext4,
// vfat, tmpfs and nfs4 stay. The second "/" is listed once. Octal escapes are decoded (\040 to a
// space, \134 to a backslash). A line with too few fields is ignored.
TEST(TrashFolders, MountPointsOfRealFileSystems) {
    const std::string table = "proc /proc proc rw 0 0\n"
                              "/dev/vda / ext4 rw,relatime 0 0\n"
                              "sysfs /sys sysfs rw 0 0\n"
                              "/dev/sdb1 /media/ann/My\\040Disk vfat rw 0 0\n"
                              "tmpfs /tmp tmpfs rw 0 0\n"
                              "/dev/vda / ext4 rw 0 0\n"
                              "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                              "/dev/loop1 /snap/core/1 squashfs ro 0 0\n"
                              "server:/x /mnt/back\\134slash nfs4 rw 0 0\n"
                              "short line\n";
    EXPECT_EQ(TrashFolders::mountPoints(table),
              (std::vector<std::string>{"/", "/media/ann/My Disk", "/tmp", "/mnt/back\\slash"}));
    EXPECT_TRUE(TrashFolders::mountPoints("").empty());
}

} // namespace
