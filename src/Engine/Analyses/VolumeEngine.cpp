// SPDX-License-Identifier: MIT
#include "Engine/Analyses/VolumeEngine.hpp"

#include "Engine/System/PathResolve.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace VolumeEngine {

namespace {

// substr clips to the text's length, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Only the root, the macOS data volume and mounts under the usual removable or manual mount
// folders are offered.
bool isKept(std::string_view mountPoint) {
    return mountPoint == "/" || mountPoint == "/System/Volumes/Data" ||
           startsWith(mountPoint, "/Volumes/") || startsWith(mountPoint, "/media/") ||
           startsWith(mountPoint, "/run/media/") || startsWith(mountPoint, "/mnt/");
}

// Fixed names for the two macOS system mounts; any other mount takes its last path component.
std::string nameOf(const std::string& mountPoint) {
    if (mountPoint == "/") return "Macintosh HD";
    if (mountPoint == "/System/Volumes/Data") return "Macintosh HD \u2014 Data";
    return PathResolve::lastComponent(mountPoint);
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes a blank, tab, line feed and backslash of a path as "\" and three octal
// digits; anything else stands as written.
std::string unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The first digit is at most 3 so the value fits a byte: "\040" gives 4*8+0 = 32, a blank.
        // i + 3 < size ensures all three digits exist.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3]) && field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // With the loop's ++i, this moves past the backslash and all three digits.
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// The fifth blank-separated field of a line, or nothing.
std::optional<std::string_view> mountPointField(std::string_view line) {
    // The mountinfo fields run mount ID, parent ID, major:minor, root, then mount point; dropping
    // four leaves the mount point first.
    for (int field = 0; field < 4; ++field) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        line.remove_prefix(blank + 1);
    }
    const std::string_view field = line.substr(0, line.find(' '));
    // Two blanks in a row give an empty field, which counts as no mount point.
    if (field.empty()) return std::nullopt;
    return field;
}

// At most kMaxMountInfoBytes of the table, in whole lines; nothing when it cannot be read.
std::optional<std::string> readMountInfo() {
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text(kMaxMountInfoBytes, '\0');
    std::size_t used = 0;
    bool ok = true;
    // Reads until end of file or a full buffer. Interrupted reads are retried; any other error
    // discards the whole table.
    while (used < text.size()) {
        const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n > 0) {
            used += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ok = n == 0;
        break;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    text.resize(used);
    // A full buffer may end mid-line, so the text is cut after its last line feed; with no line
    // feed it becomes empty.
    if (used == kMaxMountInfoBytes) text.resize(text.rfind('\n') + 1); // npos + 1 is 0
    return text;
}

std::optional<DfOutput::Figures> statFigures(const std::string& mountPoint) {
    struct statvfs figures {};
    if (::statvfs(mountPoint.c_str(), &figures) != 0) return std::nullopt;
    // f_frsize is the unit of the block counts; when it is 0, f_bsize is used instead.
    const std::uint64_t blockBytes = figures.f_frsize ? figures.f_frsize : figures.f_bsize;
    return DfOutput::figures(figures.f_blocks, figures.f_bfree, figures.f_bavail, blockBytes);
}

// The figures of the mount points, taken one after another on a thread of their own, which
// the caller waits for until `timeLimit` has passed.
struct Measuring {
    // Guards figures: the measuring thread pushes and notifies under it, and the waiting caller
    // reads under it.
    std::mutex mutex;
    std::condition_variable progressed;
    std::vector<std::optional<DfOutput::Figures>> figures; // in order, as far as measured
};

// Threads measuring still; one stuck on a dead mount stays until the mount answers, so
// no new one starts while this many run.
std::atomic<int> measuringThreads{0};
// Once this many threads are stuck, later calls get no figures until one of them finishes.
constexpr int kMaxMeasuringThreads = 4;

std::vector<std::optional<DfOutput::Figures>>
measureAll(const std::vector<std::string>& mountPoints, std::chrono::steady_clock::duration limit) {
    if (mountPoints.empty()) return {};
    // fetch_add returns the count before this call, which caps the running threads. A refused call
    // undoes its increment and measures nothing.
    if (measuringThreads.fetch_add(1) >= kMaxMeasuringThreads) {
        measuringThreads.fetch_sub(1);
        return {};
    }
    // Shared with the thread, so the state outlives this call when the caller stops waiting first;
    // the lambda also keeps its own copy of mountPoints.
    auto state = std::make_shared<Measuring>();
    try {
        std::thread([state, mountPoints] {
            for (const std::string& mountPoint : mountPoints) {
                auto figures = statFigures(mountPoint);
                const std::lock_guard lock(state->mutex);
                state->figures.push_back(figures);
                state->progressed.notify_all();
            }
            // The count drops only once the last mount has answered, however long after the caller
            // returned.
            measuringThreads.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        // The thread could not be started, so its slot is given back.
        measuringThreads.fetch_sub(1);
        return {};
    }
    std::unique_lock lock(state->mutex);
    // Wakes when every mount is measured or the limit passes. The copy taken under the lock holds
    // the figures of the mounts measured so far, in mountPoints order.
    state->progressed.wait_for(lock, limit,
                               [&] { return state->figures.size() == mountPoints.size(); });
    return state->figures;
}

} // namespace

// Splits into lines, including a last line with no line feed. Lines without a fifth field and
// points not starting with "/" are dropped; duplicates stay.
std::vector<std::string> mountPoints(std::string_view mountInfo) {
    std::vector<std::string> points;
    while (!mountInfo.empty()) {
        const std::size_t end = mountInfo.find('\n');
        const std::string_view line = mountInfo.substr(0, end);
        mountInfo.remove_prefix(end == std::string_view::npos ? mountInfo.size() : end + 1);
        const auto field = mountPointField(line);
        if (!field) continue;
        std::string point = unescaped(*field);
        if (startsWith(point, "/")) points.push_back(std::move(point));
    }
    return points;
}

std::vector<std::string> scannable(const std::vector<std::string>& mountPoints) {
    std::vector<std::string> kept;
    // Keeps the first of any duplicates, in input order.
    for (const std::string& point : mountPoints)
        if (isKept(point) && std::find(kept.begin(), kept.end(), point) == kept.end())
            kept.push_back(point);
    return kept;
}

std::vector<VolumeMount> volumes(const std::vector<std::string>& mountPoints,
                                 const Measure& measure) {
    std::vector<VolumeMount> result;
    for (const std::string& point : scannable(mountPoints)) {
        const auto figures = measure(point);
        // Mounts with no figures, or reporting no blocks, are left out.
        if (!figures || figures->total < 1) continue;
        result.push_back({nameOf(point), point, figures->total, figures->usedPercent});
    }
    return result;
}

std::vector<VolumeMount> list() {
    // An unreadable table gives no volumes.
    const auto text = readMountInfo();
    if (!text) return {};
    const std::vector<std::string> points = scannable(mountPoints(*text));
    const auto figures = measureAll(points, kFiguresTimeLimit);
    return volumes(points, [&](const std::string& point) -> std::optional<DfOutput::Figures> {
        // After scannable, points holds no duplicates, so find gives each point its own index. An
        // index past the measured figures means that mount did not answer in time, and it is left
        // out.
        const auto at = std::find(points.begin(), points.end(), point) - points.begin();
        const auto index = static_cast<std::size_t>(at);
        return index < figures.size() ? figures[index] : std::nullopt;
    });
}

} // namespace VolumeEngine
