// SPDX-License-Identifier: MIT
#include "Engine/Analyses/VolumeEngine.hpp"

#include <gtest/gtest.h>

namespace {

TEST(VolumeEngine, KeepsTheVolumesAUserCanScanInDfOrder) {
    const std::string listing =
        "Filesystem     1K-blocks     Used Available Use% Mounted on\n"
        "udev             8123456        0   8123456   0% /dev\n"
        "tmpfs            1626000     2000   1624000   1% /run\n"
        "/dev/nvme0n1p2 479000000 20000000 440000000  5% /\n"
        "/dev/nvme0n1p1    523248     5972    517276   2% /boot/efi\n"
        "tmpfs            8130000        0   8130000   0% /dev/shm\n"
        "/dev/sdb1       30000000 15000000  15000000 50% /media/ann/USB STICK\n"
        "/dev/sdc1          20000    10000     10000 n/a /run/media/ann/CARD\n"
        "server:/share   10000000  1000000   9000000 10% /mnt/share\n"
        "/dev/sdd1          10000     1000      9000 10% /mnt/share\n"
        "/dev/sde1          10000     1000      9000 10% /mnt\n"
        "/dev/disk1s5 1000 400 500 45% 10 20 1% /System/Volumes/Data\n"
        "/dev/disk1s4 1000 400 500 45% 10 20 1% /System/Volumes/VM\n"
        "/dev/disk1s2 1000 400 500 45% 10 20 1% /private/var/vm\n"
        "/dev/disk3s1 2000 400 500 45% 10 20 1% /Volumes/Backup\n"
        "/dev/disk4s1 2000 400 500 45% 10 20 1% /Volumes/My Disk\n"
        "my disk 2000 400 500 45% /media/x\n"
        "/dev/sdf1 2000 400 500 /media/five\n";
    const std::vector<VolumeMount> expected{
        {"Macintosh HD", "/", 479000000LL * 1024, 5},
        {"USB STICK", "/media/ann/USB STICK", 30000000LL * 1024, 50},
        {"CARD", "/run/media/ann/CARD", 20000LL * 1024, 0},
        {"share", "/mnt/share", 10000000LL * 1024, 10},
        {"Macintosh HD \u2014 Data", "/System/Volumes/Data", 1024000, 45},
        {"Backup", "/Volumes/Backup", 2048000, 45},
    };
    EXPECT_EQ(VolumeEngine::parse(listing), expected);
}

TEST(VolumeEngine, NothingUsable) {
    for (const char* text : {"", "Filesystem 1K-blocks Used Available Use% Mounted on\n", "\n\r\n"})
        EXPECT_TRUE(VolumeEngine::parse(text).empty()) << text;
}

TEST(VolumeEngine, ListsThisMachine) {
    const auto volumes = VolumeEngine::list();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().path, "/");
    EXPECT_GT(volumes.front().total, 0);
}

} // namespace
