// SPDX-License-Identifier: MIT
#include "Engine/Monitor/ProcessTable.hpp"
#include "Engine/Monitor/ProcFiles.hpp"

#include "support/TempDir.hpp"
#include "support/WithoutPrivileges.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A folder open for the test's scope.
struct OpenFolder {
    explicit OpenFolder(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
    const int fd;
};

TEST(ProcessTable, NamesFromTheExecutableTheCommandLineOrStat) {
    struct Case {
        std::int64_t pid;
        std::string shortName;
        std::optional<std::string> exe;     // the link's target; none: no link
        std::optional<std::string> cmdline; // none: no file
        std::string expected;
    };
    const Case cases[] = {
        {100, "very-long-progr", "/opt/tools/very-long-program-name", std::nullopt,
         "very-long-program-name"},
        {101, "sleeper-with-a-", "/tmp/x/sleeper-with-a-long-name (deleted)",
         std::string("other\0", 6), "sleeper-with-a-long-name"},
        {102, "My App Helper", "/opt/My App/My App Helper", std::nullopt, "My App Helper"},
        // Without a readable executable (another user's process), the command line.
        {103, "firefox-bin-wit", std::nullopt,
         std::string("/usr/lib/firefox/firefox-bin-with-long-name\0-contentproc\0", 58),
         "firefox-bin-with-long-name"},
        {104, "chrome", std::nullopt, "/opt/google/chrome/chrome --type=renderer --dir=/a/b",
         "chrome"},
        {105, "sshd", std::nullopt, std::string("sshd: ann [priv]\0\0\0", 19), "sshd"},
        {106, "tool-with-a-lon", std::nullopt, std::string("./bin/tool-with-a-long-name\0", 28),
         "tool-with-a-long-name"},
        // Kernel threads and zombies have neither: stat's name, slashes and all.
        {107, "kworker/0:1H-ev", std::nullopt, "", "kworker/0:1H-ev"},
        {108, "bash", std::nullopt, std::nullopt, "bash"},
        {109, "weird", "/", std::nullopt, "weird"},
        // A first word that does not end within the bound is not taken.
        {110, "runaway", std::nullopt, std::string(ProcessTable::kMaxCommandLineBytes + 10, 'a'),
         "runaway"},
        {111, "runaway", std::nullopt,
         std::string(ProcessTable::kMaxCommandLineBytes - 1, 'a') + " b",
         std::string(ProcessTable::kMaxCommandLineBytes - 1, 'a')},
    };
    TempDir proc;
    for (const Case& c : cases) {
        const std::string folder = proc / std::to_string(c.pid);
        Fixture::makeDirs(folder);
        if (c.exe) Fixture::symlink(*c.exe, folder + "/exe");
        if (c.cmdline) Fixture::writeText(folder + "/cmdline", *c.cmdline);
    }
    const OpenFolder root(proc.path());
    ASSERT_GE(root.fd, 0);
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTable::processName(root.fd, c.pid, c.shortName), c.expected) << c.pid;
}

// A running program whose name is longer than the kernel's short name, read from this
// machine's /proc: by its executable, by its command line where the executable cannot be
// read (another user's process), and after its file was removed.
TEST(ProcessTable, NamesOfARunningProgram) {
    TempDir dir;
    const std::string program = dir / "sleeper-with-a-long-name";
    std::filesystem::copy_file("/bin/sleep", program);
    pid_t pid = 0;
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"),
                               nullptr};
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
        GTEST_SKIP() << "cannot run a program from " << dir.path();
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{pid};

    std::string stat;
    ASSERT_TRUE(ProcFiles::read("/proc/" + std::to_string(pid) + "/stat", stat));
    const auto line = ProcessTable::parseStat(stat);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "sleeper-with-a-"); // what the kernel keeps

    const OpenFolder proc("/proc");
    EXPECT_EQ(ProcessTable::processName(proc.fd, pid, line->name), "sleeper-with-a-long-name");
    const auto byCommandLine = withoutPrivileges([&] {
        return ProcessTable::processName(proc.fd, pid, line->name) == "sleeper-with-a-long-name";
    });
    if (byCommandLine) {
        EXPECT_TRUE(*byCommandLine);
    }
    ASSERT_EQ(::unlink(program.c_str()), 0);
    EXPECT_EQ(ProcessTable::processName(proc.fd, pid, line->name), "sleeper-with-a-long-name");
}

} // namespace
