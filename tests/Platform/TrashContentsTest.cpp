// SPDX-License-Identifier: MIT
#include "Platform/TrashContents.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Platform/Trash.hpp"
#include "Platform/TrashFolders.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TmpfsMount.hpp"
#include "support/TreeSnapshot.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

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
