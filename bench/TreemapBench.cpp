// SPDX-License-Identifier: MIT
// The treemap's per-folder and per-pointer work on a generated scan-shaped tree: the
// layout of the largest folder at 1920 x 1080, the topmost-tile lookup for 10,000 pointer
// positions, the tile colours of one layout with two bloat filters switched on, and the
// kind breakdown of the root, which walks the whole tree.
#include "BenchInfo.hpp"
#include "ScanShapedTree.hpp"

#include "Engine/Analyses/KindBreakdown.hpp"
#include "Engine/Map/NodeTint.hpp"
#include "Engine/Map/TreemapLayout.hpp"
#include "Engine/Map/TreemapSelect.hpp"
#include "Engine/System/Shell.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

// The canvas every layout is computed for; its width and height also bound the random pointer
// positions, and the report prints both.
constexpr MapRect kCanvas{0, 0, 1920, 1080};
// Pointer positions per lookup run; lookup.time divides by this count, so that figure is the cost
// of one point.
constexpr int kPoints = 10000;
// Passed unchanged to every NodeTint::color call, so each run tints the tiles with the same value.
constexpr double kNow = 1.7e9;

using Clock = std::chrono::steady_clock;

// Takes the vector by value, so sorting leaves the caller's figures in their order; an even count
// gives the upper middle, e.g. {5,1,3,2} sorts to {1,2,3,5} and yields 3. Callers always have at
// least one value, since runs is at least 1.
double median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Wall time, and the CPU time of this thread, which leaves out time spent waiting for a
// core on a shared machine.
struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;

    // Both times are divided by per, so work that repeats an operation per times records the cost
    // of one, e.g. 10,000 lookups in 2 ms record 200 ns each.
    template <typename F> void time(double per, F&& work) {
        const double cpuStart = BenchInfo::cpuSeconds();
        const auto start = Clock::now();
        work();
        const auto stop = Clock::now();
        const double cpuStop = BenchInfo::cpuSeconds();
        wall.push_back(std::chrono::duration<double>(stop - start).count() / per);
        cpu.push_back((cpuStop - cpuStart) / per);
    }
    // The fastest wall time; needs at least one timed run.
    double best() const { return *std::min_element(wall.begin(), wall.end()); }
};

// One report line: the wall median, the best and the CPU median, each multiplied by scale to turn
// seconds into unit, e.g. 1e6 for microseconds.
std::string row(const char* what, const Figures& f, double scale, const char* unit,
                const char* note) {
    return BenchInfo::formatted("%-22s median %8.1f %s  best %8.1f %s  cpu median %8.1f %s  %s\n",
                                what, median(f.wall) * scale, unit, f.best() * scale, unit,
                                median(f.cpu) * scale, unit, note);
}

// The folder whose layout holds the most tiles, as a measure of the worst case.
void busiest(const DiskNode& folder, const DiskNode*& best, std::size_t& bestTiles) {
    // Files and empty folders have no layout to measure and no children to visit.
    if (folder.children.empty()) return;
    // Lays out every folder in the tree once, so finding the busiest costs a full walk before any
    // timing starts.
    const std::size_t tiles = TreemapLayout::layout(folder, kCanvas).size();
    // Strictly greater keeps the first folder met in depth-first order among ties.
    if (tiles > bestTiles) {
        best = &folder;
        bestTiles = tiles;
    }
    for (const DiskNode& child : folder.children)
        busiest(child, best, bestTiles);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 200;
    std::string outFile;
    // Any argument other than --out with a following value is read as the run count; a non-number
    // gives atoi 0, and so 1 run.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--out" && i + 1 < argc)
            outFile = argv[++i];
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    const DiskNode tree = ScanShapedTree().make();
    const DiskNode* worst = &tree;
    std::size_t worstTiles = 0;
    busiest(tree, worst, worstTiles);

    // Works on a copy of the catalog and switches on only the filters whose id is node_modules or
    // build.
    std::vector<BloatFilter> filters = BloatFilter::catalog();
    int enabled = 0;
    for (BloatFilter& filter : filters)
        if (filter.id == "node_modules" || filter.id == "build") filter.enabled = ++enabled > 0;
    // The path of the root's first child, handed to every tint as the grew set.
    const std::set<std::string> grew{tree.children.front().path};

    // A fixed seed, so every run and every machine looks up the same 10,000 points.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> across(0, kCanvas.width), down(0, kCanvas.height);
    std::vector<MapPoint> points(kPoints);
    for (MapPoint& point : points)
        point = {across(rng), down(rng)};

    // The reference layout: each timed layout of the root must match its tile count, and the
    // lookups and the tints work on these tiles.
    const std::vector<TreemapRect> tiles = TreemapLayout::layout(tree, kCanvas);
    std::size_t hits = 0;
    std::size_t highlighted = 0;
    std::size_t kinds = 0;
    Figures layoutRoot, layoutWorst, lookup, tints, breakdown;
    // Interleaved, so load from elsewhere on a shared machine falls on every figure alike.
    for (int run = 0; run < runs; ++run) {
        layoutRoot.time(1, [&] {
            // Aborts when a tile count differs, so a changed result cannot pass as a faster time.
            if (TreemapLayout::layout(tree, kCanvas).size() != tiles.size()) std::abort();
        });
        layoutWorst.time(1, [&] {
            if (TreemapLayout::layout(*worst, kCanvas).size() != worstTiles) std::abort();
        });
        lookup.time(kPoints, [&] {
            std::size_t found = 0;
            for (const MapPoint& point : points)
                found += TreemapSelect::topmostAt(tiles, point).has_value();
            // Stored outside the lambda so that the loop's result is used and then reported.
            hits = found;
        });
        tints.time(1, [&] {
            std::size_t lit = 0;
            for (const TreemapRect& tile : tiles)
                lit += NodeTint::color(*tile.node, filters, grew, false, tree.path, kNow) ==
                       Theme::highlight;
            highlighted = lit;
        });
        breakdown.time(1, [&] { kinds = KindBreakdown::slices(tree).size(); });
    }

    // The deepest tile depth, reported as the range of depths in the root's layout.
    int deepest = 0;
    for (const TreemapRect& tile : tiles)
        deepest = std::max(deepest, tile.depth);
    std::string report =
        "machine: " + BenchInfo::machine() + "\ncommit: " + BenchInfo::commit() + "\n";
    report +=
        BenchInfo::formatted("tree: %zu nodes; canvas %.0f x %.0f; %d runs, interleaved\n",
                             BenchInfo::countNodes(tree), kCanvas.width, kCanvas.height, runs);
    report +=
        BenchInfo::formatted("largest folder (the root): %zu children, %zu tiles, depth 0-%d\n",
                             tree.children.size(), tiles.size(), deepest);
    report +=
        BenchInfo::formatted("busiest folder: %s, %zu tiles\n", worst->path.c_str(), worstTiles);
    report += row("layout, largest folder", layoutRoot, 1e6, "us", "(target < 1000 us)");
    report += row("layout, busiest folder", layoutWorst, 1e6, "us", "");
    report +=
        row("lookup, per point", lookup, 1e9, "ns",
            BenchInfo::formatted("(target < 1000 ns; %zu of %d points on a tile)", hits, kPoints)
                .c_str());
    report += row(BenchInfo::formatted("tints, %zu tiles", tiles.size()).c_str(), tints, 1e6, "us",
                  BenchInfo::formatted("(target < 200 us; %zu highlighted)", highlighted).c_str());
    report += row("kind slices, root", breakdown, 1e3, "ms",
                  BenchInfo::formatted("(target < 20 ms; %zu kinds)", kinds).c_str());
    std::fputs(report.c_str(), stdout);
    // Appends, so repeated runs build up one file.
    if (!outFile.empty()) std::ofstream(outFile, std::ios::app) << report << "\n";
    return 0;
}
