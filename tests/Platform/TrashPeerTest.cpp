// SPDX-License-Identifier: MIT
// The desktop's own trash tools (trash-cli) and ours read and write the same trash.
#include "Platform/Trash.hpp"

#include "Engine/System/Shell.hpp"
#include "Platform/Launcher.hpp"
#include "Platform/TrashContents.hpp"
#include "Platform/TrashFolders.hpp"
#include "support/IsolatedHome.hpp"
#include "support/TreeSnapshot.hpp"

#include <gtest/gtest.h>

namespace {

class TrashPeerTest : public ::testing::Test {
protected:
    // A skip in SetUp also skips the test body, so the tests run only where all three tools are
    // installed.
    void SetUp() override {
        for (const char* tool : {"trash-put", "trash-list", "trash-restore"})
            if (Launcher::findProgram(tool).empty())
                GTEST_SKIP() << tool << " is not installed (Debian package trash-cli)";
    }

    // The peer's listing lines that name something below the test's folder.
    std::vector<std::string> listed() const {
        // Runs trash-list with a 30-second limit. Only lines naming the test's folder are kept, so
        // other entries in the trash do not count.
        const std::string out = Shell::run(Launcher::findProgram("trash-list"), {}, 30);
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < out.size()) {
            // A last line without a newline ends at the end of the output, because find returns
            // npos and min clamps it.
            const std::size_t end = std::min(out.find('\n', start), out.size());
            const std::string line = out.substr(start, end - start);
            if (line.find(work.path()) != std::string::npos) lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    IsolatedHome home;
    TempDir work;
};

// We trash a folder whose file name has a comma, a percent sign and parentheses. The peer must
// list its original path after the 20-character timestamp and space, and restore it identically.
// After that, neither its listing nor our count shows the item.
TEST_F(TrashPeerTest, ThePeerListsAndRestoresWhatWeTrashed) {
    Fixture::writeText(work / "folder/a file, 100% (1).txt", "one");
    Fixture::writeText(work / "folder/sub/b", "two");
    const std::string before = treeSnapshot(work / "folder");
    ASSERT_TRUE(Trash::moveRecording(work / "folder"));

    const auto lines = listed();
    ASSERT_EQ(lines.size(), 1u);
    // "YYYY-MM-DD hh:mm:ss <original path>"
    EXPECT_EQ(lines[0].substr(20), work / "folder");

    // trash-restore asks which entry to restore; the path goes in as an argument.
    Shell::run(
        "/bin/sh",
        {"-c", "echo 0 | \"$0\" \"$1\"", Launcher::findProgram("trash-restore"), work.path()}, 30);
    EXPECT_EQ(treeSnapshot(work / "folder"), before);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(TrashContents::count({home.trash()}), 0);
}

// The peer trashes a file and a folder. TrashFolders::existing with no extra mount points must
// find only the home trash, where we count both items and empty them so the peer lists nothing.
TEST_F(TrashPeerTest, WeCountAndEmptyWhatThePeerTrashed) {
    Fixture::writeText(work / "x y.txt", "1");
    Fixture::writeText(work / "dir/z", "2");
    Shell::run(Launcher::findProgram("trash-put"), {work / "x y.txt", work / "dir"}, 30);
    ASSERT_FALSE(Fixture::exists(work / "dir"));
    ASSERT_EQ(listed().size(), 2u);

    const auto folders = TrashFolders::existing({});
    EXPECT_EQ(folders, std::vector<std::string>{home.trash()});
    EXPECT_EQ(TrashContents::count(folders), 2);
    EXPECT_TRUE(TrashContents::removeAll(folders));
    EXPECT_TRUE(listed().empty());
}

} // namespace
