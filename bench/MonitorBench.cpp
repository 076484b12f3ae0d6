// SPDX-License-Identifier: MIT
// The monitor's sample beside a floor that only reads the same kernel files, with idle
// child processes of our own so the process table has something to walk.
#include "BenchInfo.hpp"
#include "Engine/Monitor/ProcFiles.hpp"
#include "Engine/Monitor/PulseEngine.hpp"
#include "Engine/System/Shell.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Defaults used when a flag is absent; parse clamps children to at least 0 and runs to at least 1.
struct Options {
    int children = 400;
    int runs = 300; // pairs of floor and sample, interleaved
    std::string out = "monitorbench-results.txt";
};

// Children that sleep until they are killed.
class IdleChildren {
public:
    // Forks count children, and each child loops on pause() forever, so it never returns to
    // push_back, to the benchmark or to this destructor. If fork fails, the loop stops and keeps
    // the children made so far, so fewer than count may exist.
    explicit IdleChildren(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (;;)
                    ::pause();
            }
            if (pid < 0) {
                std::perror("fork");
                break;
            }
            pids_.push_back(pid);
        }
    }
    // Sends SIGKILL to every child before waiting on any, then reaps each one so that none stays
    // behind as a zombie.
    ~IdleChildren() {
        for (pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
    }
    // Copying is deleted so the pid list has a single owner and each child is killed and reaped
    // only once.
    IdleChildren(const IdleChildren&) = delete;
    IdleChildren& operator=(const IdleChildren&) = delete;

private:
    std::vector<pid_t> pids_;
};

// True only for a non-empty name made wholly of ASCII digits, which is how /proc names its
// per-process folders; "self" and "" are rejected.
bool isPid(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

// Every file a sample reads (the CPU's name aside, which it reads once), each opened, read
// with one call into one buffer and closed, and nothing else. Returns the process count.
int readFloor() {
    // Static so the 64 KiB buffer is not on the stack. Every read overwrites it and only the byte
    // count is kept, so a file longer than 65536 bytes counts only its first 65536.
    static char buffer[65536];
    std::size_t bytes = 0;
    // Opens, reads once and closes. A path that fails to open is skipped silently, and a failed or
    // empty read adds nothing to bytes.
    const auto take = [&](int dirFd, const char* path) {
        const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        if (n > 0) bytes += static_cast<std::size_t>(n);
    };
    take(AT_FDCWD, "/proc/stat");
    take(AT_FDCWD, "/proc/meminfo");
    take(AT_FDCWD, "/proc/net/dev");
    // For each entry not starting with a dot, reads its flags file and only checks whether a
    // device entry exists, both relative to the folder's descriptor.
    if (DIR* net = ::opendir("/sys/class/net")) {
        while (const dirent* entry = ::readdir(net)) {
            if (entry->d_name[0] == '.') continue;
            const std::string folder = std::string(entry->d_name);
            take(::dirfd(net), (folder + "/flags").c_str());
            ::faccessat(::dirfd(net), (folder + "/device").c_str(), F_OK, 0);
        }
        ::closedir(net);
    }
    take(AT_FDCWD, "/proc/uptime");
    // Every numeric entry is counted whether or not its stat file could be read, so a process that
    // exits during the walk can still be counted.
    int processes = 0;
    if (DIR* proc = ::opendir("/proc")) {
        std::string relative;
        while (const dirent* entry = ::readdir(proc)) {
            if (!isPid(entry->d_name)) continue;
            // relative is reused across entries, and assign replaces its contents: "1234" becomes
            // "1234/stat".
            relative.assign(entry->d_name).append("/stat");
            take(::dirfd(proc), relative.c_str());
            ++processes;
        }
        ::closedir(proc);
    }
    if (DIR* supplies = ::opendir("/sys/class/power_supply")) {
        while (const dirent* entry = ::readdir(supplies))
            if (entry->d_name[0] != '.')
                take(::dirfd(supplies), (std::string(entry->d_name) + "/type").c_str());
        ::closedir(supplies);
    }
    // bytes serves only this warning, which fires when not one file yielded data.
    if (bytes == 0) std::fputs("nothing read\n", stderr);
    return processes;
}

// Both durations of one timed call, in milliseconds.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0; // this thread's CPU time: what a busy machine inflates least
};

// Converts the thread's CPU clock to milliseconds: 2 s and 500000 ns give 2000.5.
double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The CPU reading is taken before the wall start and after the wall end, so the CPU window
// encloses the wall window.
Timing timeOf(auto&& work) {
    const double cpuStart = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto wall = std::chrono::steady_clock::now() - start;
    return {std::chrono::duration<double, std::milli>(wall).count(), threadCpuMs() - cpuStart};
}

// Takes its argument by value so sorting leaves the caller's series unchanged. An odd size picks
// the middle and an even size averages the two middles: {4,1,3,2} sorts to {1,2,3,4} and gives
// 2.5. Empty gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return 0;
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument as the flag's value; when none follows, it names the flag and
        // exits with status 2.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // atoi yields 0 for non-numeric text, so "--runs x" becomes 1 run and "--children x"
        // becomes 0 children.
        if (arg == "--children")
            options.children = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--runs")
            options.runs = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--out")
            options.out = value();
        else {
            // Any unrecognised argument, including a bare value, prints usage and exits with
            // status 2.
            std::fprintf(stderr,
                         "usage: mervane-monitorbench [--children N] [--runs R] [--out FILE]\n");
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // Children are forked before any measurement and live until main returns, when the destructor
    // kills them.
    const IdleChildren children(options.children);

    // The first sample reads the CPU's name and makes every reference; later ones measure.
    PulseEngine::sample();
    // The floor also runs once untimed, so both sides start with the same files already touched.
    readFloor();

    std::vector<double> floor, floorCpu, sample, sampleCpu;
    int processes = 0;
    std::size_t listed = 0;
    // Each run times the floor and then the sample back to back, so slow drift in machine load
    // falls on both series alike.
    for (int run = 0; run < options.runs; ++run) {
        // processes and listed keep only the last run's values, which the report prints.
        const Timing f = timeOf([&] { processes = readFloor(); });
        const Timing s = timeOf([&] { listed = PulseEngine::sample().processes.size(); });
        floor.push_back(f.wallMs);
        floorCpu.push_back(f.cpuMs);
        sample.push_back(s.wallMs);
        sampleCpu.push_back(s.cpuMs);
    }

    const double floorMs = median(floor);
    const double sampleMs = median(sample);
    std::printf("machine      %s\n", BenchInfo::machine().c_str());
    std::printf("processes    %d (%d idle children of ours), %zu listed\n", processes,
                options.children, listed);
    std::printf("runs         %d, interleaved\n", options.runs);
    const double floorCpuMs = median(floorCpu);
    const double sampleCpuMs = median(sampleCpu);
    std::printf("floor        median %.3f ms, p90 %.3f ms, cpu %.3f ms\n", floorMs,
                percentile(floor, 0.9), floorCpuMs);
    std::printf("sample()     median %.3f ms, p90 %.3f ms, cpu %.3f ms\n", sampleMs,
                percentile(sample, 0.9), sampleCpuMs);
    // A zero floor median prints a ratio of 0 instead of dividing by zero.
    std::printf("ratio        %.2f x the floor (cpu %.2f x)\n",
                floorMs > 0 ? sampleMs / floorMs : 0,
                floorCpuMs > 0 ? sampleCpuMs / floorCpuMs : 0);

    // Appends one line per invocation, starting with std::time's seconds; if the file cannot be
    // opened, the line is dropped with no message.
    if (FILE* out = std::fopen(options.out.c_str(), "a")) {
        std::fprintf(out,
                     "%lld commit=%s machine=\"%s\" processes=%d children=%d runs=%d "
                     "floor_ms=%.3f sample_ms=%.3f ratio=%.2f floor_cpu_ms=%.3f "
                     "sample_cpu_ms=%.3f\n",
                     static_cast<long long>(std::time(nullptr)), BenchInfo::commit().c_str(),
                     BenchInfo::machine().c_str(), processes, options.children, options.runs,
                     floorMs, sampleMs, floorMs > 0 ? sampleMs / floorMs : 0, floorCpuMs,
                     sampleCpuMs);
        std::fclose(out);
    }
    return 0;
}
