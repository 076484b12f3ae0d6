// SPDX-License-Identifier: MIT
#include "Engine/System/Shell.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock so that changes to the wall clock cannot upset the timing checks.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a script through /bin/sh -c with a default timeout of ten seconds. The result is the
// script's standard output.
std::string sh(const std::string& script, double timeout = 10) {
    return Shell::run("/bin/sh", {"-c", script}, timeout);
}

// Writes 1 MiB of 'a' to stdout, then 3,000,000 bytes to stderr, then "end". The full output
// arrives only if stderr is drained or discarded while stdout is read.
TEST(Shell, CollectsLargeOutputWhileStderrFloods) {
    const std::string out =
        sh("head -c 1048576 /dev/zero | tr '\\000' a; head -c 3000000 /dev/zero >&2; printf end");
    // 1048576 letters plus the three of "end".
    ASSERT_EQ(out.size(), 1048576u + 3);
    EXPECT_EQ(out.find_first_not_of('a'), 1048576u);
    EXPECT_EQ(out.substr(1048576), "end");
}

// A non-zero exit gives an empty string rather than an error, even after output on stderr.
// Arguments pass to the tool without a shell, so spaces and $HOME stay literal.
TEST(Shell, FailuresThatAreNotErrors) {
    EXPECT_EQ(sh("head -c 500000 /dev/zero >&2; exit 3"), "");
    EXPECT_EQ(sh("exit 1"), "");
    EXPECT_EQ(Shell::run("/bin/echo", {"a b", "--", "$HOME"}, 5), "a b -- $HOME\n");
}

TEST(Shell, LinesThatAreNotUtf8KeepTheirBytesAndTheOthers) {
    // As df lists a mount point whose name is not UTF-8 among the others.
    EXPECT_EQ(sh("printf '/dev/a 1 /\\n/dev/b 2 /mnt/caf\\351\\n/dev/c 3 /home\\n'"),
              "/dev/a 1 /\n/dev/b 2 /mnt/caf\351\n/dev/c 3 /home\n");
}

// yes never stops writing, so run must end it once the output passes its cap and raise code 2. The
// 60-second timeout ensures the cap, not the clock, is what ends it.
TEST(Shell, EndlessOutputFailsAtTheCap) {
    try {
        sh("exec yes", 60);
        FAIL() << "no error";
    } catch (const Shell::Error& error) {
        EXPECT_EQ(error.domain(), "Ostrel");
        EXPECT_EQ(error.code(), 2);
        EXPECT_STREQ(error.what(), "too much output: /bin/sh");
    }
}

// The fourth argument sets the working folder, and a folder that does not exist raises.
TEST(Shell, WorkingFolder) {
    TempDir dir;
    EXPECT_EQ(Shell::run("/bin/pwd", {}, 5, dir.path()), dir.path() + "\n");
    EXPECT_THROW(Shell::run("/bin/pwd", {}, 5, dir / "missing"), Shell::Error);
}

// A tool that cannot be started raises in the POSIX domain, not the Ostrel one.
TEST(Shell, MissingToolRaisesAtOnce) {
    try {
        Shell::run("/nonexistent/tool", {}, 5);
        FAIL() << "no error";
    } catch (const Shell::Error& error) {
        EXPECT_EQ(error.domain(), "POSIX");
    }
}

// Each script outlives the 0.5 s timeout in its own way. run must still raise code 1 no sooner
// than about the timeout and before 2 s, even when TERM is ignored or a background child holds the
// pipes.
TEST(Shell, TimeOutRaisesWithinTheGrace) {
    struct Case {
        const char* script;
    };
    const Case cases[] = {
        {"exec sleep 20"},
        {"trap '' TERM; sleep 20"},    // ignores the terminate request
        {"sleep 20 & sleep 20; wait"}, // a child of its own keeps the pipes open
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        try {
            sh(c.script, 0.5);
            FAIL() << "no time-out for " << c.script;
        } catch (const Shell::Error& error) {
            EXPECT_EQ(error.domain(), "Ostrel");
            EXPECT_EQ(error.code(), 1);
            EXPECT_STREQ(error.what(), "timed out: /bin/sh");
        }
        const double elapsed = secondsSince(start);
        EXPECT_GE(elapsed, 0.45) << c.script;
        EXPECT_LT(elapsed, 1.5 + 0.5) << c.script;
    }
}

// The background sleep inherits the pipe, yet run returns once sh exits, long before the sleep
// ends.
TEST(Shell, ReturnsWhenTheToolExitsThoughADescendantHoldsThePipe) {
    const auto start = Clock::now();
    EXPECT_EQ(sh("sleep 3 & echo done", 10), "done\n");
    EXPECT_LT(secondsSince(start), 2.5);
}

// execute keeps the output and the exit status even on failure. A death by signal is reported as
// 128 plus the signal, here 137 for KILL. A timeout still raises.
TEST(Shell, ExecuteHandsBackTheExitStatus) {
    struct Case {
        const char* script;
        const char* output;
        int exitStatus;
    };
    const Case cases[] = {
        {"printf ok", "ok", 0},
        {"printf partial; exit 3", "partial", 3},
        {"kill -KILL $$", "", 128 + 9},
        {"printf 'caf\\351'; exit 2", "caf\351", 2}, // not UTF-8: its bytes as printed
    };
    for (const Case& c : cases) {
        const Shell::Result result = Shell::execute("/bin/sh", {"-c", c.script}, 10);
        EXPECT_EQ(result.output, c.output) << c.script;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.script;
    }
    EXPECT_THROW(Shell::execute("/bin/sh", {"-c", "exec sleep 20"}, 0.3), Shell::Error);
}

// Reads the leading number as kilobytes and multiplies by 1024, so 2048 gives 2097152. A leading
// plus is accepted. Text, empty input and a number too large to read all give 0. duBytes gives 0
// for a missing path and otherwise the file's allocated size.
TEST(Shell, DuBytes) {
    EXPECT_EQ(Shell::parseDuKilobytes("2048\t/some/path\n"), 2097152);
    EXPECT_EQ(Shell::parseDuKilobytes("+4 x"), 4096);
    EXPECT_EQ(Shell::parseDuKilobytes("du: cannot access"), 0);
    EXPECT_EQ(Shell::parseDuKilobytes(""), 0);
    EXPECT_EQ(Shell::parseDuKilobytes("99999999999999999999 x"), 0);

    TempDir dir;
    EXPECT_EQ(Shell::duBytes(dir / "missing"), 0);
    Fixture::writeFile(dir / "f", 100000);
    EXPECT_EQ(Shell::duBytes(dir / "f"), Fixture::allocatedBytes(dir / "f"));
}

} // namespace
