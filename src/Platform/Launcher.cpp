// SPDX-License-Identifier: MIT
#include "Platform/Launcher.hpp"

#include "Engine/System/PathResolve.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to execve, so the started program gets this process's environment.
extern char** environ;

namespace Launcher {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to an executable regular file is accepted.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A path that begins with "-" would be read as an option.
std::string asArgument(const std::string& path) {
    // "-notes" becomes "./-notes"; absolute paths never begin with "-" and pass unchanged.
    return !path.empty() && path.front() == '-' ? "./" + path : path;
}

// The part after the fork: only async-signal-safe calls, everything prepared before.
[[noreturn]] void runChild(const char* program, char* const* argv, const char* folder, int devNull,
                           int errorPipe) {
    ::setsid();
    // After setsid the grandchild is not a session leader, so it cannot take a controlling
    // terminal. The middle child exits at once, status 1 when this fork fails, and startDetached
    // reports that as failure.
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0); // re-parented, so never a zombie
    int error = 0;
    // A failed chdir is reported through the pipe just as a failed exec is.
    if (folder && ::chdir(folder) != 0) {
        error = errno;
    } else {
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        // The signal mask and an ignored SIGPIPE would survive execve, so both are reset to
        // defaults first.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(program, argv, environ);
        error = errno;
    }
    // The pipe closes on a successful exec; otherwise it carries the reason.
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

} // namespace

std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
    const char* value = std::getenv("PATH");
    // Used only when PATH is unset.
    const std::string path = value ? value : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` visits an empty entry after a final ':'. Empty entries mean the current folder, so
    // "/a::/b" tries "/a", "." and "/b".
    while (start <= path.size()) {
        // find gives npos on the last entry; min clamps it to the end.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = end > start ? path.substr(start, end - start) : ".";
        if (const std::string candidate = folder + "/" + name; isExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string terminalFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return path;
    return PathResolve::deletingLastComponent(path);
}

std::vector<Plan> terminalPlans(const std::string& path) {
    const std::string folder = terminalFolder(path);
    std::vector<Plan> plans;
    if (std::string opener = findProgram("xdg-open"); !opener.empty())
        plans.push_back({opener, {asArgument(folder)}, {}});
    const char* preferred = std::getenv("TERMINAL");
    // An unset TERMINAL becomes "", which findProgram rejects, so the fallback is tried.
    std::string terminal = findProgram(preferred ? preferred : "");
    if (terminal.empty()) terminal = findProgram("x-terminal-emulator");
    // The terminal gets no arguments; it opens in the folder through its working folder.
    if (!terminal.empty()) plans.push_back({terminal, {}, folder});
    return plans;
}

std::vector<Plan> editorPlans(const std::string& path) {
    std::vector<Plan> plans;
    for (const char* name : {"cursor", "code", "xdg-open"})
        if (std::string program = findProgram(name); !program.empty())
            plans.push_back({program, {asArgument(path)}, {}});
    return plans;
}

bool startDetached(const Plan& plan) {
    std::vector<std::string> words{plan.program};
    words.insert(words.end(), plan.arguments.begin(), plan.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const char* folder = plan.workingFolder.empty() ? nullptr : plan.workingFolder.c_str();

    int errorPipe[2];
    // O_CLOEXEC on both ends lets a successful exec close the grandchild's write end, so the read
    // below sees end of file.
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return false;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Without /dev/null nothing is forked, and child -1 makes the result false.
    const pid_t child = devNull < 0 ? -1 : ::fork();
    if (child == 0) runChild(plan.program.c_str(), argv.data(), folder, devNull, errorPipe[1]);
    ::close(errorPipe[1]);
    if (devNull >= 0) ::close(devNull);
    int status = 1;
    // Waits only for the middle child, which exits at once, retrying when a signal interrupts.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n = 0;
    do {
        // Blocks until the grandchild has exec'd or written its errno, since it still holds the
        // write end until then.
        n = ::read(errorPipe[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    // n == 0 means end of file with no errno written, so the program was executed. A nonzero exit
    // means the second fork failed.
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

} // namespace Launcher
