// SPDX-License-Identifier: MIT
#include "Engine/Apps/DesktopEntry.hpp"

#include <gtest/gtest.h>

namespace {

// Only the [Desktop Entry] group is read, so the action group's Hidden=true has no effect. Spaces
// around '=' are trimmed, Name[de] is not taken for Name, and the first Name wins over "Second". A
// trailing "\r" is dropped from Exec.
TEST(DesktopEntry, ReadsTheMainGroupOnlyWithEscapesUndone) {
    const DesktopEntry entry = DesktopEntry::parse("# comment\n"
                                                   "[Desktop Entry]\n"
                                                   "Type = Application\n"
                                                   "Name[de]=Werkzeug\n"
                                                   "Name=Big\\sTool\\\\ \\q\n"
                                                   "Name=Second\n"
                                                   "NoDisplay=false\n"
                                                   "Exec=tool %U\r\n"
                                                   "X-Flatpak=org.example.Tool\n"
                                                   "[Desktop Action New]\n"
                                                   "Name=New Window\n"
                                                   "Hidden=true\n");
    EXPECT_EQ(entry.type, "Application");
    EXPECT_EQ(entry.name, "Big Tool\\ \\q");
    EXPECT_EQ(entry.exec, "tool %U");
    EXPECT_EQ(entry.flatpakId, "org.example.Tool");
    EXPECT_FALSE(entry.hidden);
    EXPECT_TRUE(entry.isListed());
}

// Listed only when the main group has Type=Application and a Name, and neither Hidden nor
// NoDisplay is true.
TEST(DesktopEntry, ListedOnlyAsAShownApplicationWithAName) {
    const struct {
        const char* text;
        bool listed;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nName=A\n", true},
        {"[Desktop Entry]\nType=Link\nName=A\n", false},
        {"[Desktop Entry]\nType=Application\n", false},
        {"[Desktop Entry]\nType=Application\nName=A\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nName=A\nNoDisplay=true\n", false},
        {"[Other]\nType=Application\nName=A\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::parse(c.text).isListed(), c.listed) << c.text;
}

TEST(DesktopEntry, IdsAndExecPrograms) {
    // A slash from a subfolder becomes '-' in the file id.
    EXPECT_EQ(DesktopEntry::fileId("kde/foo.desktop"), "kde-foo.desktop");
    EXPECT_EQ(DesktopEntry::fileId("vim.desktop"), "vim.desktop");

    // The program is the first word of Exec. Double quotes may hold spaces and escaped quotes, and
    // env with its NAME=VALUE words is skipped. Only assignments after env, an unclosed quote, or
    // an empty line give "".
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"/opt/Tool.AppImage %U", "/opt/Tool.AppImage"},
        {"\"/home/u/My Apps/Tool.AppImage\" --x", "/home/u/My Apps/Tool.AppImage"},
        {"\"/a \\\"b\\\"\"", "/a \"b\""},
        {"env A=1 B=2 /opt/x.AppImage", "/opt/x.AppImage"},
        {"env A=1", ""},
        {"\"/broken", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::program(c.exec), c.program) << c.exec;
}

} // namespace
