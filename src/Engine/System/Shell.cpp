// SPDX-License-Identifier: MIT
#include "Engine/System/Shell.hpp"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Shell {

namespace {

using Clock = std::chrono::steady_clock;

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f)
        : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

[[noreturn]] void raiseErrno(int code) {
    throw Error("POSIX", code, std::strerror(code));
}

// Reads what is available, at most 1 MiB a call so that a tool printing without end
// still lets the caller look at the clock; returns false at end of file (or a hard
// error).
bool drain(int fd, std::string* sink) {
    char buffer[65536];
    for (int round = 0; round < 16; ++round) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (sink) sink->append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    (void)pid;
    return -1;
}

// The exit status in the shell's terms: the code of a normal exit, 128 + the signal of a
// killed tool, -1 when it cannot be known.
int exitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool reapIfExited(pid_t pid, int* exitStatus) {
    int status = 0;
    while (true) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            *exitStatus = exitStatusOf(status);
            return true;
        }
        if (r == 0) return false;
        if (errno == EINTR) continue;
        *exitStatus = -1; // ECHILD: someone else reaped it; it is gone either way
        return true;
    }
}

class Child {
public:
    Child(const std::string& tool, const std::vector<std::string>& arguments,
          const std::optional<std::string>& workingDirectory) {
        int outPipe[2], errPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0) raiseErrno(errno);
        out_.fd = outPipe[0];
        Fd outWrite(outPipe[1]);
        if (::pipe2(errPipe, O_CLOEXEC) != 0) raiseErrno(errno);
        err_.fd = errPipe[0];
        Fd errWrite(errPipe[1]);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outWrite.fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errWrite.fd, STDERR_FILENO);
        if (workingDirectory)
            posix_spawn_file_actions_addchdir_np(&actions, workingDirectory->c_str());

        // The tool starts with default signal handling and nothing blocked, whatever this
        // process (or the thread calling us) ignores or masks.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        std::vector<char*> argv;
        argv.reserve(arguments.size() + 2);
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        const int rc =
            ::posix_spawn(&pid_, tool.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (rc != 0) raiseErrno(rc);

        ::fcntl(out_.fd, F_SETFL, O_NONBLOCK);
        ::fcntl(err_.fd, F_SETFL, O_NONBLOCK);
        pidfd_.fd = openPidFd(pid_);
    }

    // Waits until the child exits, the deadline passes or (with `stopOnOverflow`) its
    // output outgrows the cap, draining both pipes meanwhile. True when it exited.
    bool waitUntil(Clock::time_point deadline, bool stopOnOverflow = true) {
        while (!exited_) {
            const auto now = Clock::now();
            if (now >= deadline || (stopOnOverflow && overflowed_)) return false;
            const auto remaining =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            pollfd fds[3];
            nfds_t n = 0;
            const int outSlot = out_.fd >= 0 ? static_cast<int>(n) : -1;
            if (out_.fd >= 0) fds[n++] = {out_.fd, POLLIN, 0};
            const int errSlot = err_.fd >= 0 ? static_cast<int>(n) : -1;
            if (err_.fd >= 0) fds[n++] = {err_.fd, POLLIN, 0};
            const int pidSlot = pidfd_.fd >= 0 ? static_cast<int>(n) : -1;
            if (pidfd_.fd >= 0) fds[n++] = {pidfd_.fd, POLLIN, 0};
            // Without a pidfd the exit is noticed by polling waitpid every 10 ms.
            const int timeout = pidfd_.fd >= 0
                                    ? static_cast<int>(std::min<long long>(remaining, 60000))
                                    : static_cast<int>(std::min<long long>(remaining, 10));
            const int ready = ::poll(fds, n, timeout);
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) {
                if (outSlot >= 0 && fds[outSlot].revents && !drainOutput()) out_.reset();
                if (errSlot >= 0 && fds[errSlot].revents && !drain(err_.fd, nullptr)) err_.reset();
            }
            if (pidSlot < 0 || (ready > 0 && fds[pidSlot].revents)) {
                if (reapIfExited(pid_, &exitStatus_)) exited_ = true;
            }
        }
        // What the tool wrote before it exited is in the pipe now; a descendant holding
        // the pipe open must not keep us here, so take what is there and stop.
        if (out_.fd >= 0) drainOutput();
        return true;
    }

    bool overflowed() const { return overflowed_; }

    void terminate() { ::kill(pid_, SIGTERM); }

    // Leaves a child that outlived its grace period to a detached reaper.
    void abandon() {
        if (exited_) return;
        const pid_t pid = pid_;
        std::thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        exited_ = true;
    }

    std::string takeOutput() { return std::move(output_); }
    int exitStatus() const { return exitStatus_; }

private:
    // Past the cap the output is dropped and the run has failed; the pipe is still
    // drained so the tool can take its leave.
    bool drainOutput() {
        const bool open = drain(out_.fd, overflowed_ ? nullptr : &output_);
        if (output_.size() > kMaxOutputBytes) {
            overflowed_ = true;
            std::string().swap(output_);
        }
        return open;
    }

    pid_t pid_ = -1;
    Fd out_, err_, pidfd_;
    std::string output_;
    bool exited_ = false;
    bool overflowed_ = false;
    int exitStatus_ = -1;
};

Clock::time_point deadlineAfter(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 1e7);
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

Result execute(const std::string& tool, const std::vector<std::string>& arguments,
               double timeoutSeconds, const std::optional<std::string>& workingDirectory) {
    const auto deadline = deadlineAfter(timeoutSeconds);
    Child child(tool, arguments, workingDirectory);
    if (!child.waitUntil(deadline)) {
        child.terminate();
        if (!child.waitUntil(Clock::now() + std::chrono::seconds(1), false)) child.abandon();
        if (child.overflowed()) throw Error("Ostrel", 2, "too much output: " + tool);
        throw Error("Ostrel", 1, "timed out: " + tool);
    }
    if (child.overflowed()) throw Error("Ostrel", 2, "too much output: " + tool);
    return Result{child.takeOutput(), child.exitStatus()};
}

std::string run(const std::string& tool, const std::vector<std::string>& arguments,
                double timeoutSeconds, const std::optional<std::string>& workingDirectory) {
    return execute(tool, arguments, timeoutSeconds, workingDirectory).output;
}

std::int64_t parseDuKilobytes(const std::string& output) {
    std::size_t i = 0;
    while (i < output.size() && (output[i] == ' ' || output[i] == '\t'))
        ++i;
    std::size_t j = i;
    while (j < output.size() && output[j] != ' ' && output[j] != '\t')
        ++j;
    if (i == j) return 0;
    std::string_view piece(output.data() + i, j - i);
    if (piece.front() == '+') {
        piece.remove_prefix(1);
        if (piece.empty() || piece.front() < '0' || piece.front() > '9') return 0;
    }
    std::int64_t kilobytes = 0;
    const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), kilobytes);
    if (result.ec != std::errc() || result.ptr != piece.data() + piece.size()) return 0;
    if (kilobytes > INT64_MAX / 1024 || kilobytes < INT64_MIN / 1024) return 0;
    return kilobytes * 1024;
}

std::int64_t duBytes(const std::string& path) {
    // A path that starts with "-" would read as an option.
    const std::string operand = !path.empty() && path.front() == '-' ? "./" + path : path;
    try {
        return parseDuKilobytes(run("/usr/bin/du", {"-sk", "-d", "0", operand}, 30));
    } catch (const Error&) {
        return 0;
    }
}

} // namespace Shell
