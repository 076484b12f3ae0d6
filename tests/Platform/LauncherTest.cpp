// SPDX-License-Identifier: MIT
#include "Platform/Launcher.hpp"

#include "Platform/Trash.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using Launcher::Plan;

// Stand-in programs in a folder of their own, which becomes the whole $PATH.
class LauncherTest : public ::testing::Test {
protected:
    // Writes the script into the folder that is the whole of PATH and makes it executable, so only
    // these programs can be found.
    std::string program(const std::string& name, const std::string& script) {
        const std::string path = bin / name;
        Fixture::writeText(path, script);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // A program that writes its working folder and arguments, one a line, to <name>.out.
    std::string recorder(const std::string& name) {
        // Writes to a .tmp file and then moves it, so the .out file appears only once it is
        // complete. waitForOutput relies on that, since it waits only for the file to exist.
        return program(name, "#!/bin/sh\n{ pwd; for a; do printf '%s\\n' \"$a\"; done; } > '" +
                                 out.path() + "/" + name + ".tmp' && /bin/mv '" + out.path() + "/" +
                                 name + ".tmp' '" + out.path() + "/" + name + ".out'\n");
    }
    // Polls every 20 ms for up to 20 s. After the deadline it reads whatever is there, which may
    // be nothing.
    std::string waitForOutput(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Fixture::exists(out / (name + ".out")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Fixture::readText(out / (name + ".out"));
    }

    TempDir bin;
    TempDir out;
    TempDir work;
    ScopedEnv path{"PATH", bin.path()};
    ScopedEnv terminal{"TERMINAL", std::nullopt};
};

// With PATH empty, no plans are made. Once programs are installed, the terminal plans are xdg-open
// given the folder, then x-terminal-emulator started in that folder. A file's folder is its
// parent, even a parent that does not exist ("gone"). "cursor" is skipped because it is not
// executable.
TEST_F(LauncherTest, PlansUseOnlyInstalledPrograms) {
    Fixture::writeText(work / "file.txt", "x");
    EXPECT_TRUE(Launcher::terminalPlans(work / "file.txt").empty());
    EXPECT_TRUE(Launcher::editorPlans(work / "file.txt").empty());

    const std::string opener = recorder("xdg-open");
    const std::string fallbackTerminal = recorder("x-terminal-emulator");
    const std::string code = recorder("code");
    Fixture::writeText(bin / "cursor", "not executable");
    const struct {
        std::string path, folder;
    } cases[] = {
        {work / "file.txt", work.path()},
        {work.path(), work.path()},
        {work / "gone/missing", work / "gone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Launcher::terminalPlans(c.path),
                  (std::vector<Plan>{{opener, {c.folder}, ""}, {fallbackTerminal, {}, c.folder}}))
            << c.path;

    // A TERMINAL naming an installed program replaces the last plan. One that is not installed
    // leaves the fallback.
    const std::string preferred = recorder("my-term");
    {
        ScopedEnv chosen("TERMINAL", "my-term");
        EXPECT_EQ(Launcher::terminalPlans(work.path()).back(), (Plan{preferred, {}, work.path()}));
    }
    {
        ScopedEnv chosen("TERMINAL", "absent-term");
        EXPECT_EQ(Launcher::terminalPlans(work.path()).back().program, fallbackTerminal);
    }
    // A relative name starting with "-" is given as "./-rf", so no program can take it for an
    // option.
    EXPECT_EQ(Launcher::editorPlans("-rf"),
              (std::vector<Plan>{{code, {"./-rf"}, ""}, {opener, {"./-rf"}, ""}}));
}

// "cursor" cannot start because its interpreter is missing, so the next editor runs. The name,
// with its newline, $( ) and quotes, must reach "code" as one unchanged argument, and xdg-open
// must never run.
TEST_F(LauncherTest, AnEditorThatCannotStartFallsThrough) {
    program("cursor", "#!/nonexistent/interpreter\n");
    recorder("code");
    recorder("xdg-open");
    const std::string path = work / "odd name\nwith $(echo no) 'quotes'";
    Fixture::writeText(path, "x");

    Trash::openInEditor(path);
    const std::string written = waitForOutput("code");
    // The first line is the recorded working folder, so only what follows it is compared.
    EXPECT_EQ(written.substr(written.find('\n') + 1), path + "\n");
    EXPECT_FALSE(Fixture::exists(out / "xdg-open.out"));
}

// The terminal's recorded working folder must be the file's folder, and xdg-open must get that
// folder as its argument. startDetached fails for a missing program and for a missing working
// folder.
TEST_F(LauncherTest, TheTerminalStartsInTheFolder) {
    recorder("x-terminal-emulator");
    recorder("xdg-open");
    Fixture::writeText(work / "a folder/file", "x");

    Trash::openTerminal(work / "a folder/file");
    EXPECT_EQ(waitForOutput("x-terminal-emulator"), work / "a folder\n");
    const std::string opened = waitForOutput("xdg-open");
    EXPECT_EQ(opened.substr(opened.find('\n') + 1), work / "a folder\n");
    EXPECT_FALSE(Launcher::startDetached({bin / "missing", {}, ""}));
    EXPECT_FALSE(Launcher::startDetached({bin / "x-terminal-emulator", {}, work / "no such"}));
}

} // namespace
