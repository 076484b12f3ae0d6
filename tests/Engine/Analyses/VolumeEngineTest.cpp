// SPDX-License-Identifier: MIT
#include "Engine/Analyses/VolumeEngine.hpp"
#include "Engine/System/Shell.hpp"

#include "support/TempDir.hpp"
#include "support/TmpfsMount.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// One mountinfo line for `mountPoint` as the kernel writes it (escapes left to the caller).
std::string line(int id, const std::string& mountPoint, const std::string& type = "ext4") {
    // Fields follow mountinfo order: mount id, parent id 1, device 8:1, root "/", the mount point,
    // options, one optional tagged field, the "-" separator, filesystem type, a source named after
    // the id, and superblock options.
    return std::to_string(id) + " 1 8:1 / " + mountPoint + " rw,relatime shared:1 - " + type +
           " /dev/sd" + std::to_string(id) + " rw\n";
}

TEST(VolumeEngine, MountPointsUndoTheKernelsEscapes) {
    // Each mount point carries one octal escape: \011 tab, \012 line feed, \040 space, \134
    // backslash. "\9" and "\47" are not three octal digits, so they stay as written. The blank
    // line, the line cut short after the root field, the relative mount point and the trailing
    // text without a line feed yield no entry.
    const std::string table = line(27, "/") + line(40, "/media/ann/My\\011Disk", "vfat") +
                              line(41, "/media/ann/two\\012lines") +
                              line(42, "/media/ann/USB\\040STICK") +
                              line(43, "/mnt/back\\134slash") + line(44, "/mnt/odd\\9\\47x") +
                              "\n" + "45 1 8:1 /\n" + line(46, "relative") + "garbage";
    EXPECT_EQ(
        VolumeEngine::mountPoints(table),
        (std::vector<std::string>{"/", "/media/ann/My\tDisk", "/media/ann/two\nlines",
                                  "/media/ann/USB STICK", "/mnt/back\\slash", "/mnt/odd\\9\\47x"}));
    // An empty table gives an empty list.
    EXPECT_TRUE(VolumeEngine::mountPoints("").empty());
}

TEST(VolumeEngine, KeepsTheVolumesAUserCanScanInTableOrder) {
    // System and virtual mounts are left out: /dev, /run, /boot/efi, /dev/shm, bare /mnt, the VM
    // volume and /private/var/vm. The second /mnt/share is dropped as a duplicate. Of the rest,
    // "/media/gone" fails to measure and "/media/pseudo" reports a total of 0, so neither appears.
    const std::vector<std::string> points{"/dev",
                                          "/run",
                                          "/",
                                          "/boot/efi",
                                          "/dev/shm",
                                          "/media/ann/USB STICK",
                                          "/run/media/ann/CARD",
                                          "/mnt/share",
                                          "/mnt/share",
                                          "/mnt",
                                          "/System/Volumes/Data",
                                          "/System/Volumes/VM",
                                          "/private/var/vm",
                                          "/Volumes/Backup",
                                          "/Volumes/My Disk",
                                          "/media/ann/My\tDisk",
                                          "/media/ann/two\nlines",
                                          "/media/gone",
                                          "/media/pseudo"};
    // Counts calls per mount point, to show which points were measured and how often.
    std::map<std::string, int> asked;
    const VolumeEngine::Measure measure =
        [&](const std::string& point) -> std::optional<DfOutput::Figures> {
        ++asked[point];
        if (point == "/media/gone") return std::nullopt;
        if (point == "/media/pseudo") return DfOutput::Figures{0, 0, 0, 0};
        // Each total is the path's length times 1024, e.g. 1024 for "/", so the size lambda below
        // can recompute the expected total. The used share 100/3 passes through unchanged.
        const std::int64_t total = static_cast<std::int64_t>(point.size()) * 1024;
        return DfOutput::Figures{total, total / 4, total / 2, 100.0 / 3};
    };
    const auto size = [](const std::string& point) {
        return static_cast<std::int64_t>(point.size()) * 1024;
    };
    // Each name is the last path component, except that the root and the data volume get fixed
    // names. Rows keep the order of the input.
    const std::vector<VolumeMount> expected{
        {"Macintosh HD", "/", size("/"), 100.0 / 3},
        {"USB STICK", "/media/ann/USB STICK", size("/media/ann/USB STICK"), 100.0 / 3},
        {"CARD", "/run/media/ann/CARD", size("/run/media/ann/CARD"), 100.0 / 3},
        {"share", "/mnt/share", size("/mnt/share"), 100.0 / 3},
        {"Macintosh HD \u2014 Data", "/System/Volumes/Data", size("/System/Volumes/Data"),
         100.0 / 3},
        {"Backup", "/Volumes/Backup", size("/Volumes/Backup"), 100.0 / 3},
        {"My Disk", "/Volumes/My Disk", size("/Volumes/My Disk"), 100.0 / 3},
        {"My\tDisk", "/media/ann/My\tDisk", size("/media/ann/My\tDisk"), 100.0 / 3},
        {"two\nlines", "/media/ann/two\nlines", size("/media/ann/two\nlines"), 100.0 / 3},
    };
    EXPECT_EQ(VolumeEngine::volumes(points, measure), expected);
    // Each scannable mount point measured once; the others never.
    EXPECT_EQ(asked.size(), expected.size() + 2);
    // The two points beyond the nine kept are "/media/gone" and "/media/pseudo", measured and then
    // dropped. Every count is 1, so the duplicate was measured only once.
    EXPECT_TRUE(
        std::all_of(asked.begin(), asked.end(), [](const auto& a) { return a.second == 1; }));
    EXPECT_EQ(asked.count("/dev"), 0u);
    EXPECT_TRUE(VolumeEngine::volumes({}, measure).empty());
}

TEST(VolumeEngine, ListsThisMachineAsDfDoes) {
    // Reads the real machine and checks the first volume against df -k /. Its output is a header
    // plus one row of six fields: the second is the total in 1024-byte blocks, the fifth the Use%
    // column.
    const auto volumes = VolumeEngine::list();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().path, "/");
    EXPECT_EQ(volumes.front().name, "Macintosh HD");
    const std::string df = Shell::run("/bin/df", {"-k", "/"}, 10);
    const auto lines = DfOutput::lines(df);
    ASSERT_EQ(lines.size(), 2u) << df;
    const auto pieces = DfOutput::pieces(lines[1]);
    ASSERT_EQ(pieces.size(), 6u) << df;
    // kilobytes converts df's block count into the unit the volume list uses.
    EXPECT_EQ(volumes.front().total, DfOutput::kilobytes(pieces[1]));
    // df's "Use%" is the share rounded up, give or take what changed between the readings.
    EXPECT_NEAR(std::ceil(volumes.front().usedPercent), DfOutput::percent(pieces[4]), 1.0);
}

// A real mount point holding a tab and a line feed, read back whole from the kernel's table.
TEST(VolumeEngine, MountPointsOfThisMachineKeepTabsAndLineFeeds) {
    // Makes a folder whose name holds a tab, a line feed, a space and a trailing backslash, so all
    // four kernel escapes appear in /proc/self/mountinfo. It mounts a tmpfs there and expects the
    // parsed table to give the name back byte for byte.
    TempDir dir;
    const std::string folder = dir / "tab\there\nnew line\\";
    Fixture::makeDirs(folder);
    TmpfsMount mount(folder);
    // Mounting needs privileges the test may lack, so it skips rather than fails.
    if (!mount.isMounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream table;
    table << in.rdbuf();
    const auto points = VolumeEngine::mountPoints(table.str());
    EXPECT_NE(std::find(points.begin(), points.end(), folder), points.end());
}

} // namespace
