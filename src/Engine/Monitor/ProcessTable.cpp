// SPDX-License-Identifier: MIT
#include "Engine/Monitor/ProcessTable.hpp"

#include "Engine/Monitor/KernelStats.hpp"
#include "Engine/Monitor/ProcFiles.hpp"
#include "Engine/System/DfOutput.hpp"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <memory>
#include <unistd.h>

namespace ProcessTable {

namespace {

// After the ")": state is field 3 of the line, so field k sits at k - 3.
constexpr std::size_t kUtime = 14 - 3;
constexpr std::size_t kStime = 15 - 3;
constexpr std::size_t kStartTime = 22 - 3;
// rss is the last field parsed, so parseStat's loop ends at this index and never scans the fields
// after it.
constexpr std::size_t kRss = 24 - 3;

// The function-local static is computed once, on first use. If sysconf fails, it falls back to 100
// ticks per second.
double clockTicksPerSecond() {
    static const double ticks = [] {
        const long value = ::sysconf(_SC_CLK_TCK);
        return value > 0 ? static_cast<double>(value) : 100.0;
    }();
    return ticks;
}

// Computed once in the same way, falling back to 4096 bytes if sysconf fails.
std::int64_t pageBytes() {
    static const std::int64_t bytes = [] {
        const long value = ::sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<std::int64_t>(value) : 4096;
    }();
    return bytes;
}

// Only non-empty, all-digit names pass, which skips /proc entries such as "self" and "sys".
bool isPidName(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

// Trailing slashes are dropped, except for a lone "/". Examples: "/usr/bin/" gives "bin"; "/"
// gives "", which callers treat as no name.
std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// readlinkat does not add a NUL terminator. A result that fills the whole buffer may be truncated,
// so it is refused. A link that cannot be read, such as another user's process, gives nothing, and
// processName then tries the command line.
std::optional<std::string> executableName(int procFd, const std::string& pidName) {
    const std::string relative = pidName + "/exe";
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(procFd, relative.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return std::nullopt;
    std::string_view path(target, static_cast<std::size_t>(n));
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted)) path.remove_suffix(deleted.size());
    const std::string_view name = lastComponent(path);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

// Reads only the first kMaxCommandLineBytes bytes, because only the first word is needed.
std::optional<std::string> commandName(int procFd, const std::string& pidName) {
    const std::string relative = pidName + "/cmdline";
    std::string text;
    if (!ProcFiles::readStartAt(procFd, relative.c_str(), kMaxCommandLineBytes, text))
        return std::nullopt;
    // The view is built with an explicit length of 4 so that the NUL separator is one of the
    // characters searched for.
    const std::size_t end = text.find_first_of(std::string_view("\0 \t\n", 4));
    // With no separator and a full buffer, the word may continue beyond what was read, so it is
    // not used.
    if (end == std::string::npos && text.size() >= kMaxCommandLineBytes) return std::nullopt;
    std::string_view word = std::string_view(text).substr(0, end);
    if (word.ends_with(':')) word.remove_suffix(1);
    const std::string_view name = lastComponent(word);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

// The start and CPU ticks are carried alongside each row so that ticks.seen can be rebuilt once
// the scan is done.
struct Row {
    PulseProcess process;
    std::uint64_t startTicks;
    std::uint64_t cpuTicks;
};

} // namespace

std::optional<StatLine> parseStat(std::string_view text) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == text.npos || close == text.npos || close < open) return std::nullopt;
    // The text before "(" must trim to a whole number, the pid; otherwise the line is rejected.
    const auto pid = DfOutput::wholeNumber(ProcFiles::trimmed(text.substr(0, open)));
    if (!pid) return std::nullopt;
    // Walk the fields in place up to rss: this runs for every process at every sample.
    std::string_view rest = text.substr(close + 1);
    std::optional<std::uint64_t> utime, stime, start;
    std::optional<std::int64_t> rss;
    // Each pass skips blanks, then takes one field. Running out of text before the rss field
    // rejects the whole line.
    for (std::size_t index = 0; index <= kRss; ++index) {
        const std::size_t begin = rest.find_first_not_of(" \t\n");
        if (begin == rest.npos) return std::nullopt;
        rest.remove_prefix(begin);
        const std::string_view field = rest.substr(0, rest.find_first_of(" \t\n"));
        rest.remove_prefix(field.size());
        if (index == kUtime) utime = ProcFiles::unsignedNumber(field);
        if (index == kStime) stime = ProcFiles::unsignedNumber(field);
        if (index == kStartTime) start = ProcFiles::unsignedNumber(field);
        if (index == kRss) rss = DfOutput::wholeNumber(field);
    }
    if (!utime || !stime || !start || !rss) return std::nullopt;
    // The name is everything strictly between the first "(" and the last ")". A negative rss is
    // clamped to 0 pages.
    return StatLine{*pid, std::string(text.substr(open + 1, close - open - 1)), *utime + *stime,
                    *start, std::max<std::int64_t>(*rss, 0)};
}

std::string processName(int procFd, std::int64_t pid, const std::string& shortName) {
    const std::string pidName = std::to_string(pid);
    if (auto name = executableName(procFd, pidName)) return std::move(*name);
    if (auto name = commandName(procFd, pidName)) return std::move(*name);
    return shortName;
}

// The order of steps matters. Every process is measured first, then `ticks` is rebuilt in pid
// order, then only the top `count` are selected and named.
std::vector<PulseProcess> top(const std::string& procRoot, Ticks& ticks, double now,
                              std::uint64_t memTotal, std::size_t count) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(procRoot.c_str()), ::closedir);
    if (!folder) return {};
    const double perSecond = clockTicksPerSecond();
    // On the first reading, or when `now` is not later than the last reading, the interval is not
    // positive. Every process then gets its lifetime average.
    const double interval = ticks.at ? now - *ticks.at : 0;
    // Without an uptime, a process that has no earlier reading gets a CPU share of 0.
    const auto uptime = KernelStats::readUptime(procRoot);
    const double memBytes = static_cast<double>(memTotal);

    std::vector<Row> rows;
    std::string text;
    std::string relative;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!isPidName(entry->d_name)) continue;
        relative.assign(entry->d_name).append("/stat");
        // Reads relative to the open folder. A process that exits between being listed and being
        // read simply fails the read and is skipped.
        if (!ProcFiles::readSmallAt(::dirfd(folder.get()), relative.c_str(), text)) continue;
        auto stat = parseStat(text);
        if (!stat) continue;

        // Binary search works here because the previous call left ticks.seen sorted by pid.
        const auto seen =
            std::lower_bound(ticks.seen.begin(), ticks.seen.end(), stat->pid,
                             [](const Ticks::Seen& s, std::int64_t pid) { return s.pid < pid; });
        double cpu = 0;
        if (seen != ticks.seen.end() && seen->pid == stat->pid &&
            seen->startTicks == stat->startTicks && interval > 0) {
            // If the tick count went down, the used time is counted as 0 instead of wrapping
            // around as an unsigned value.
            const std::uint64_t used =
                stat->cpuTicks >= seen->cpuTicks ? stat->cpuTicks - seen->cpuTicks : 0;
            // Example: 50 ticks at 100 per second over a 2 s interval gives 0.5 s / 2 s, or 25%.
            // Ticks are summed over all of a process's threads, so the share can exceed 100.
            cpu = static_cast<double>(used) / perSecond / interval * 100;
        } else if (uptime) {
            // Example: with uptime 1000 s and a start at 90000 ticks at 100 per second, the
            // process has been alive 100 s. 2000 CPU ticks is 20 s, giving 20%.
            const double alive = *uptime - static_cast<double>(stat->startTicks) / perSecond;
            if (alive > 0) cpu = static_cast<double>(stat->cpuTicks) / perSecond / alive * 100;
        }
        const std::int64_t rss = stat->rssPages * pageBytes();
        const double memPercent = memBytes > 0 ? static_cast<double>(rss) / memBytes * 100 : 0;
        rows.push_back({{stat->pid, cpu, memPercent, rss, std::move(stat->name)},
                        stat->startTicks,
                        stat->cpuTicks});
    }

    // /proc lists pids in ascending order; sort only when it did not.
    const auto byPid = [](const Row& a, const Row& b) { return a.process.pid < b.process.pid; };
    // Rows must be in pid order, because the binary search on the next reading depends on
    // ticks.seen being sorted.
    if (!std::is_sorted(rows.begin(), rows.end(), byPid))
        std::sort(rows.begin(), rows.end(), byPid);
    // The table is replaced by this reading alone, so pids that have vanished are dropped.
    ticks.seen.clear();
    ticks.seen.reserve(rows.size());
    for (const Row& row : rows)
        ticks.seen.push_back({row.process.pid, row.startTicks, row.cpuTicks});
    ticks.at = now;

    const std::size_t kept = std::min(count, rows.size());
    // Only the first `kept` rows are ordered. The rest stay in an unspecified order and are
    // discarded.
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end(),
                      [](const Row& a, const Row& b) {
                          // Ties on CPU share fall back to the lower pid, so processes with equal
                          // shares keep a fixed order between readings.
                          if (a.process.cpu != b.process.cpu) return a.process.cpu > b.process.cpu;
                          return a.process.pid < b.process.pid;
                      });
    std::vector<PulseProcess> result;
    result.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        PulseProcess& process = rows[i].process;
        // Names are looked up only for the rows kept, since each lookup costs a readlink and
        // possibly a cmdline read. The stat comm is passed in as the fallback.
        process.name = processName(::dirfd(folder.get()), process.pid, process.name);
        result.push_back(std::move(process));
    }
    return result;
}

} // namespace ProcessTable
