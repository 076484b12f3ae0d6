// SPDX-License-Identifier: MIT
// Encode and decode of the last tree's JSON form over a generated 200,000-node tree,
// shaped like a scan: depth up to 12, at most 80 children per folder plus a remainder
// entry, children largest first, paths of roughly 60-120 bytes, some mtimes absent.
#include "BenchInfo.hpp"
#include "ScanShapedTree.hpp"

#include "Engine/Store/DiskNodeJson.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/System/Shell.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Size figures for the report, gathered by measure in one walk.
struct Shape {
    long nodes = 0;
    long pathBytes = 0;
    long shortPaths = 0; // below 60 bytes
    long longPaths = 0;  // above 120 bytes
    int depth = 0;
};

// The root is depth 0, and each node is counted once, its path length included.
void measure(const DiskNode& node, int depth, Shape& shape) {
    ++shape.nodes;
    shape.pathBytes += static_cast<long>(node.path.size());
    // Each comparison adds 0 or 1.
    shape.shortPaths += node.path.size() < 60;
    shape.longPaths += node.path.size() > 120;
    shape.depth = std::max(shape.depth, depth);
    for (const DiskNode& child : node.children)
        measure(child, depth + 1, shape);
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct Timing {
    // first is the earliest run, taken before sorting.
    double first = 0; // with the process's memory not yet touched, as at start-up
    double best = 0;
    double median = 0;
};

// iterations is at least 1 wherever this is called, so runs is never empty. The median is the
// upper middle value: with 10 runs it is the sixth fastest.
template <typename F> Timing time(int iterations, F&& once) {
    std::vector<double> runs;
    for (int i = 0; i < iterations; ++i)
        runs.push_back(once());
    const double first = runs.front();
    std::sort(runs.begin(), runs.end());
    return {first, runs.front(), runs[runs.size() / 2]};
}

// Each rate is megabytes over that row's seconds.
std::string row(const char* what, const Timing& t, double megabytes) {
    return BenchInfo::formatted(
        "%-15s best %7.2f ms %7.1f MB/s | median %7.2f ms %7.1f MB/s | first %7.2f "
        "ms %7.1f MB/s\n",
        what, t.best * 1e3, megabytes / t.best, t.median * 1e3, megabytes / t.median, t.first * 1e3,
        megabytes / t.first);
}

// What touching fresh memory costs here: every encode into one text and every decoded
// tree pays it once, whatever the coder does.
double freshMemorySeconds(std::size_t bytes) {
    // The timing covers malloc and the memset that touches each page.
    const auto start = Clock::now();
    char* block = static_cast<char*>(std::malloc(bytes));
    std::memset(block, 1, bytes);
    const auto stop = Clock::now();
    const volatile char kept = block[bytes / 2]; // keeps the writes from being optimised out
    (void)kept;
    std::free(block);
    return seconds(start, stop);
}

} // namespace

// Any argument other than --out is read as the iteration count; a non-number reads as 0 and
// becomes 1.
int main(int argc, char** argv) {
    int iterations = 10;
    std::string outFile;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--out" && i + 1 < argc)
            outFile = argv[++i];
        else
            iterations = std::max(1, std::atoi(argv[i]));
    }
    const DiskNode tree = ScanShapedTree().make();
    Shape shape;
    measure(tree, 0, shape);
    // The reference text: its size sets the MB figure, and each encode run is checked against it.
    const std::string text = DiskNodeJson::encode(tree);
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    const double freshMemory = freshMemorySeconds(text.size());

    // Decode first, so its first run meets untouched memory as at start-up.
    const Timing decode = time(iterations, [&] {
        const auto start = Clock::now();
        std::optional<DiskNode> back = DiskNodeJson::decode(text);
        const auto stop = Clock::now();
        // Only the top-level child count is checked here; full equality is checked once, after
        // load, with operator==.
        if (!back || back->children.size() != tree.children.size()) std::abort();
        return seconds(start, stop); // the tree is freed outside the timed part
    });
    const Timing streamed = time(iterations, [&] {
        std::size_t bytes = 0;
        const auto start = Clock::now();
        // The sink only adds up piece sizes and returns true, so this encode never holds the whole
        // text.
        DiskNodeJson::encodeTo(tree, [&](std::string_view piece) {
            bytes += piece.size();
            return true;
        });
        const auto stop = Clock::now();
        if (bytes != text.size()) std::abort();
        return seconds(start, stop);
    });
    const Timing whole = time(iterations, [&] {
        const auto start = Clock::now();
        const std::string out = DiskNodeJson::encode(tree);
        const auto stop = Clock::now();
        if (out.size() != text.size()) std::abort();
        return seconds(start, stop);
    });
    // The pretty size is measured once, outside the timing, and pretty runs half as often, at
    // least once.
    const std::size_t prettyBytes = DiskNodeJson::encodePretty(tree).size();
    const Timing pretty = time(std::max(1, iterations / 2), [&] {
        const auto start = Clock::now();
        const std::string out = DiskNodeJson::encodePretty(tree);
        const auto stop = Clock::now();
        if (out.size() != prettyBytes) std::abort();
        return seconds(start, stop);
    });

    char folderTemplate[] = "/tmp/mervane-jsonbench-XXXXXX";
    // If mkdtemp fails, the folder is an empty string.
    const std::string folder = ::mkdtemp(folderTemplate) ? folderTemplate : "";
    const Timing save = time(iterations, [&] {
        const auto start = Clock::now();
        // Every save overwrites the same file in the folder.
        if (!ScanStore::saveLastTree(tree, folder)) std::abort();
        return seconds(start, Clock::now());
    });
    const Timing load = time(iterations, [&] {
        const auto start = Clock::now();
        const auto back = ScanStore::loadLastTree(folder);
        const auto stop = Clock::now();
        if (!back) std::abort();
        return seconds(start, stop);
    });
    const bool same = ScanStore::loadLastTree(folder) == tree;
    // rmdir removes only an empty folder, so it fails if saving left any other file there.
    std::remove((folder + "/last-tree.json").c_str());
    ::rmdir(folder.c_str());
    if (!same) {
        std::fprintf(stderr, "round trip differs\n");
        return 1;
    }

    std::string report =
        "machine: " + BenchInfo::machine() + "\ncommit: " + BenchInfo::commit() + "\n";
    report += BenchInfo::formatted(
        "tree: %ld nodes, depth %d, mean path %.1f bytes (%ld below 60, %ld "
        "above 120)\n",
        shape.nodes, shape.depth,
        static_cast<double>(shape.pathBytes) / static_cast<double>(shape.nodes), shape.shortPaths,
        shape.longPaths);
    report += BenchInfo::formatted("compact JSON: %.2f MB (MB = 10^6 bytes); %d iterations\n",
                                   megabytes, iterations);
    report += BenchInfo::formatted("fresh memory:   %.2f ms to touch %.2f MB once\n",
                                   freshMemory * 1e3, megabytes);
    report += row("decode", decode, megabytes);
    report += row("encode", streamed, megabytes);
    report += row("encode to text", whole, megabytes);
    report += row("encode pretty", pretty, static_cast<double>(prettyBytes) / 1e6);
    report += row("save last tree", save, megabytes);
    report += row("load last tree", load, megabytes);
    std::fputs(report.c_str(), stdout);
    // The report is appended, followed by a blank line that separates runs.
    if (!outFile.empty()) std::ofstream(outFile, std::ios::app) << report << "\n";
    return 0;
}
