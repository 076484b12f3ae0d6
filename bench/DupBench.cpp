// SPDX-License-Identifier: MIT
// Duplicate finding over a generated set of same-size files: some equal, some differing
// only in their last bytes, some only in their first. Reports wall and CPU time, hashing
// throughput per thread against `openssl speed -evp sha256`, and the bytes read for files
// that have no copy. Appends one line of figures to a results file.

#include "BenchInfo.hpp"
#include "Engine/Analyses/DuplicateEngine.hpp"
#include "Engine/System/Shell.hpp"
#include "Engine/Tree/Format.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Command-line settings filled by parse, which keeps files at least 4, mib and runs at least 1,
// and exits on an unknown flag.
struct Options {
    std::string folder; // empty: a new temporary folder, removed afterwards
    int files = 32;     // half equal in threes, the rest differing at the end or the start
    std::int64_t mib = 64;
    bool cold = false; // drop the generated files from the page cache before each run
    int runs = 5;      // the best run is reported: the machine may be shared
    std::string out = "dupbench-results.txt";
};

struct Sample {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    // The growth of the process's rchar counter across one groups call, so it covers every thread
    // and every read in that window, whether or not the page cache served it.
    std::int64_t bytesRead = 0;
    // In measure only the first run's groups and bytesRead survive; later runs contribute just
    // their times.
    std::vector<DuplicateGroup> groups;
};

std::string fixed(double value, int decimals = 1) {
    return Format::fixed(value, decimals);
}

// User plus system time of the whole process (RUSAGE_SELF), so the engine's worker threads count
// too, unlike BenchInfo::cpuSeconds, which covers only the calling thread.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Bytes this process has read through read(2) and its kin, all threads together.
std::int64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    // Lines read as "rchar: 123", so the key keeps its colon; reading stops at the first word that
    // is not followed by a number.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // An unreadable file or a missing rchar line gives 0, which turns every difference taken in
    // measureOnce into 0.
    return 0;
}

// Output depends only on the state it advances, so two files written from the same seed hold the
// same bytes.
std::uint64_t nextRandom(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15ULL; // splitmix64
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// `bytes` of seeded noise, with 8 bytes of `mark` at the start or the end when asked.
void writeFile(const std::string& path, std::int64_t bytes, std::uint64_t seed, int markAt,
               std::uint64_t mark) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    // 1 << 17 words of 8 bytes each make 1 MiB.
    std::vector<std::uint64_t> chunk(1 << 17); // 1 MiB
    std::uint64_t state = seed;
    // Each chunk is refilled from the running state, so a file's content depends only on its seed,
    // its size and its mark.
    for (std::int64_t done = 0; done < bytes;) {
        for (std::uint64_t& word : chunk)
            word = nextRandom(state);
        // The last chunk is cut to the bytes left; since generate sizes files in whole MiB, every
        // chunk is full there.
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::int64_t>(bytes - done, static_cast<std::int64_t>(chunk.size() * 8)));
        // markAt below 0 overwrites the file's first 8 bytes, markAt above 0 its last 8, and 0
        // leaves pure noise.
        if (markAt < 0 && done == 0) chunk[0] = mark;
        if (markAt > 0 && done + static_cast<std::int64_t>(n) == bytes)
            std::memcpy(reinterpret_cast<char*>(chunk.data()) + n - 8, &mark, 8);
        // A short or failed write ends the benchmark, since a partial file would change what the
        // engine compares.
        if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
            std::perror(path.c_str());
            std::exit(1);
        }
        done += static_cast<std::int64_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

// With offset and length 0, the hint covers the whole file. Files that cannot be opened are
// skipped, and writeFile's fsync leaves the pages clean so they can be dropped.
void dropFromCache(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// A root folder with the given files as direct children, all of one size, so every file is a
// same-size candidate; the root's size is their sum.
DiskNode treeOf(const std::string& folder, const std::vector<std::string>& paths,
                std::int64_t size) {
    DiskNode root{"bench", folder, 0, true, FileKind::folder, {}, std::nullopt};
    for (const std::string& path : paths) {
        root.children.push_back(DiskNode{path.substr(path.rfind('/') + 1),
                                         path,
                                         size,
                                         false,
                                         FileKind::other,
                                         {},
                                         std::nullopt});
        root.size += size;
    }
    return root;
}

// The counters are process-wide, so anything else running in the process during groups is counted
// with it.
Sample measureOnce(const DiskNode& tree, const std::vector<std::string>& paths, bool cold) {
    if (cold) dropFromCache(paths);
    Sample sample;
    const std::int64_t readBefore = bytesRead();
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    sample.groups = DuplicateEngine::groups(tree, 1);
    sample.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample.cpuSeconds = cpuSeconds() - cpuBefore;
    sample.bytesRead = bytesRead() - readBefore;
    return sample;
}

// The least wall time and, apart, the least CPU time of several runs.
Sample measure(const DiskNode& tree, const std::vector<std::string>& paths,
               const Options& options) {
    // Wall and CPU minima are taken apart and can come from different runs.
    Sample best = measureOnce(tree, paths, options.cold);
    for (int i = 1; i < options.runs; ++i) {
        const Sample next = measureOnce(tree, paths, options.cold);
        best.wallSeconds = std::min(best.wallSeconds, next.wallSeconds);
        best.cpuSeconds = std::min(best.cpuSeconds, next.cpuSeconds);
    }
    return best;
}

// MB/s of hashFile over one file on one thread, the best of several passes.
double singleThreadRate(const std::string& path, std::int64_t bytes, const Options& options) {
    // Example: a 64 MiB file is 67.1 MB; hashed in 0.1 s, that is 671 MB/s. The fastest pass wins.
    double best = 0;
    for (int i = 0; i < options.runs; ++i) {
        if (options.cold) dropFromCache({path});
        const auto start = std::chrono::steady_clock::now();
        DuplicateEngine::hashFile(path);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, static_cast<double>(bytes) / 1e6 / seconds);
    }
    return best;
}

// openssl's single-core SHA-256 figure for 16384-byte blocks, in MB/s; 0 when unavailable.
double opensslSpeed() {
    // A 3-second run under a 60-second limit; any Shell::Error, such as a missing binary, yields
    // 0.
    try {
        const std::string out =
            Shell::run("/usr/bin/openssl",
                       {"speed", "-evp", "sha256", "-bytes", "16384", "-seconds", "3"}, 60);
        // The figure sits on the last line starting with sha256. It is the token just before the
        // first 'k' after that point, in thousands of bytes per second, so dividing by 1000 gives
        // MB/s.
        const std::size_t line = out.rfind("\nsha256");
        if (line == std::string::npos) return 0;
        const std::size_t end = out.find('k', line);
        const std::size_t begin = out.rfind(' ', end);
        return std::strtod(out.substr(begin + 1, end - begin - 1).c_str(), nullptr) / 1000;
    } catch (const Shell::Error&) {
        return 0;
    }
}

// A flag given as the last argument with no value exits with status 2, as does any argument not
// listed. A non-number given to --files, --mib or --runs reads as 0 and is raised to that flag's
// minimum.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--dir")
            options.folder = value();
        else if (arg == "--files")
            options.files = std::max(4, std::atoi(value().c_str()));
        else if (arg == "--mib")
            options.mib = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--cold")
            options.cold = true;
        else if (arg == "--runs")
            options.runs = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--out")
            options.out = value();
        else {
            std::fprintf(stderr, "usage: mervane-dupbench [--dir FOLDER] [--files N] [--mib M] "
                                 "[--cold] [--runs R] [--out FILE]\n");
            std::exit(2);
        }
    }
    return options;
}

// Half the files equal in threes; the rest share a base and differ in their last 8 bytes
// (one half) or their first 8 bytes (the other).
struct FileSet {
    // size is bytes per file; unique holds the tail and head files, which have no copy.
    std::int64_t size = 0;
    int equal = 0, tail = 0, head = 0;
    std::vector<std::string> all, unique;
};

// Example with 32 files: equal = 32 / 2 / 3 * 3 = 15, tail = (32 - 15) / 2 = 8, head = 9. With 4
// or 5 files, equal is 0.
FileSet generate(const std::string& folder, const Options& options) {
    FileSet set;
    set.size = options.mib * 1048576;
    set.equal = options.files / 2 / 3 * 3;
    set.tail = (options.files - set.equal) / 2;
    set.head = options.files - set.equal - set.tail;
    std::printf("Generating %d files of %lld MiB in %s ...\n", options.files,
                static_cast<long long>(options.mib), folder.c_str());
    for (int i = 0; i < options.files; ++i) {
        const std::string path = folder + "/f" + std::to_string(i) + ".bin";
        const auto mark = static_cast<std::uint64_t>(i);
        // Seed 1000 + i / 3 gives each run of three consecutive files one content. All tail files
        // share seed 7 and all head files share seed 9, so within each group the mark i is the
        // only difference.
        if (i < set.equal)
            writeFile(path, set.size, 1000 + i / 3, 0, 0);
        else if (i < set.equal + set.tail)
            writeFile(path, set.size, 7, +1, mark);
        else
            writeFile(path, set.size, 9, -1, mark);
        set.all.push_back(path);
        // Every file past the equal ones goes to unique; these form the tree on which no group
        // should be found.
        if (i >= set.equal) set.unique.push_back(path);
    }
    return set;
}

// Results of one benchmark run. The byte-based rates use the first run's bytesRead with the best
// run's times.
struct Figures {
    unsigned threads = 0;
    double reference = 0; // openssl, MB/s
    double single = 0;    // one thread, one file, MB/s
    Sample full, alone;
    bool correct = false;
    double readMB() const { return static_cast<double>(full.bytesRead) / 1e6; }
    double wallRate() const { return readMB() / full.wallSeconds; }
    double threadRate() const { return readMB() / full.cpuSeconds; }
    double uniqueReadMB() const { return static_cast<double>(alone.bytesRead) / 1e6; }
    std::string ofReference(double rate) const {
        // Percent of openssl's single-core figure, or n/a when that figure could not be read.
        return reference > 0 ? fixed(100 * rate / reference) + " %" : std::string("n/a");
    }
};

// uniqueMB is what the no-copy files would cost if read whole. For example, 17 files of 64 MiB are
// 1140.9 MB, against which the bytes actually read are shown as a percentage.
void print(const Figures& f, const FileSet& set, const Options& options) {
    const double uniqueMB =
        static_cast<double>(set.size) * static_cast<double>(set.unique.size()) / 1e6;
    std::printf("machine           %s, %u threads\n", BenchInfo::machine().c_str(), f.threads);
    std::printf("set               %d files x %lld MiB: %d equal (in threes), %d differ at the "
                "end, %d at the start; %s cache, best of %d runs\n",
                options.files, static_cast<long long>(options.mib), set.equal, set.tail, set.head,
                options.cold ? "cold" : "warm", options.runs);
    std::printf("groups            %zu found, result %s\n", f.full.groups.size(),
                f.correct ? "as expected" : "WRONG");
    std::printf("openssl sha256    %s MB/s on one core (16384-byte blocks)\n",
                fixed(f.reference).c_str());
    std::printf("one thread        %s MB/s hashing one file (%s of openssl)\n",
                fixed(f.single).c_str(), f.ofReference(f.single).c_str());
    // The x figure is CPU seconds per wall second, the average number of threads kept busy.
    std::printf("all files         %s s wall, %s s CPU (x%s in parallel)\n",
                fixed(f.full.wallSeconds, 3).c_str(), fixed(f.full.cpuSeconds, 3).c_str(),
                fixed(f.full.cpuSeconds / f.full.wallSeconds, 2).c_str());
    std::printf("                  %s MB read: %s MB/s wall, %s MB/s per busy thread (%s of "
                "openssl)\n",
                fixed(f.readMB()).c_str(), fixed(f.wallRate()).c_str(),
                fixed(f.threadRate()).c_str(), f.ofReference(f.threadRate()).c_str());
    std::printf("no-copy files     %s MB read of %s MB (%s %%) in %s s\n",
                fixed(f.uniqueReadMB(), 2).c_str(), fixed(uniqueMB).c_str(),
                fixed(100 * f.uniqueReadMB() / uniqueMB, 3).c_str(),
                fixed(f.alone.wallSeconds, 3).c_str());
}

// One key=value line per run, led by the Unix time. A results file that cannot be opened is
// skipped without a message.
void append(const Figures& f, const Options& options) {
    FILE* out = std::fopen(options.out.c_str(), "a");
    if (!out) return;
    std::fprintf(
        out,
        "%lld commit=%s machine=\"%s\" threads=%u files=%d mib=%lld cold=%d runs=%d "
        "openssl_mbps=%s single_mbps=%s wall_s=%s cpu_s=%s read_mb=%s wall_mbps=%s "
        "thread_mbps=%s unique_read_mb=%s correct=%d\n",
        static_cast<long long>(std::time(nullptr)), BenchInfo::commit().c_str(),
        BenchInfo::machine().c_str(), f.threads, options.files, static_cast<long long>(options.mib),
        options.cold ? 1 : 0, options.runs, fixed(f.reference).c_str(), fixed(f.single).c_str(),
        fixed(f.full.wallSeconds, 3).c_str(), fixed(f.full.cpuSeconds, 3).c_str(),
        fixed(f.readMB()).c_str(), fixed(f.wallRate()).c_str(), fixed(f.threadRate()).c_str(),
        fixed(f.uniqueReadMB(), 2).c_str(), f.correct ? 1 : 0);
    std::fclose(out);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    std::string folder = options.folder;
    const bool temporary = folder.empty();
    if (temporary) {
        // An empty TMPDIR counts as unset.
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/mervane-dupbench-XXXXXX";
        // mkdtemp fills in the XXXXXX inside the string's own buffer.
        if (!::mkdtemp(folder.data())) {
            std::perror("mkdtemp");
            return 1;
        }
    }
    const FileSet set = generate(folder, options);

    Figures f;
    // hardware_concurrency may return 0, so at least 1 is reported.
    f.threads = std::max(1u, std::thread::hardware_concurrency());
    f.reference = opensslSpeed();
    f.single = singleThreadRate(set.all.front(), set.size, options);
    // Each measure call builds its own tree. The full set must yield one group per triple of equal
    // files, and the unique set must yield none.
    f.full = measure(treeOf(folder, set.all, set.size), set.all, options);
    f.alone = measure(treeOf(folder, set.unique, set.size), set.unique, options);
    // Example: 15 equal files give 15 / 3 = 5 expected groups.
    f.correct =
        f.full.groups.size() == static_cast<std::size_t>(set.equal / 3) && f.alone.groups.empty();
    print(f, set, options);
    append(f, options);

    // Only a folder this run created is emptied and removed; files generated into --dir stay.
    if (temporary) {
        for (const std::string& path : set.all)
            ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
    return f.correct ? 0 : 1;
}
