// SPDX-License-Identifier: MIT
// mervane-scanbench PATH [--no-sightings]: scans PATH as the application does
// (DiskScanner::scan with the session's three callbacks, which here only keep what they are
// given, gathering what the after-scan looks need unless --no-sightings) and prints, last,
// "size=<root size in bytes> nodes=<node count> ms=<wall milliseconds>".
#include "BenchInfo.hpp"
#include "Engine/Analyses/BigWinsEngine.hpp"
#include "Engine/Scan/DiskScanner.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: mervane-scanbench PATH [--no-sightings]\n");
        return 2;
    }
    // What the session's callbacks do, minus the hop to the interface thread: keep the
    // last text and percentage, read a cancel flag.
    std::string lastText;
    double lastPercent = -1;
    std::size_t texts = 0;
    std::atomic<bool> cancelFlag{false};
    DiskScanner::ScanOptions options;
    options.progress = [&](const std::string& text) {
        lastText = text;
        ++texts;
    };
    options.percent = [&](double value) { lastPercent = value; };
    options.isCancelled = [&] { return cancelFlag.load(std::memory_order_relaxed); };
    // The limits the session asks for (SessionWork::wantedSightings).
    ScanSightings::Found sightings;
    sightings.linkLimit = 200;
    sightings.largeLimit = static_cast<std::int64_t>(BigWinsEngine::kMaxListed);
    sightings.largeBytes = BigWinsEngine::kLargeBytes;
    if (argc < 3 || std::strcmp(argv[2], "--no-sightings") != 0) options.sightings = &sightings;

    const auto started = std::chrono::steady_clock::now();
    const DiskNode tree = DiskScanner::scan(argv[1], options);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();

    std::printf("root=%s texts=%zu last=\"%s\" percent=%.3f\n", tree.path.c_str(), texts,
                lastText.c_str(), lastPercent);
    if (options.sightings)
        std::printf("sightings=%zu complete=%s\n", sightings.sightings.size(),
                    sightings.complete ? "yes" : "no");
    std::printf("size=%lld nodes=%zu ms=%lld\n", static_cast<long long>(tree.size),
                BenchInfo::countNodes(tree), ms);
    // The application frees a scanned tree on a thread of its own once a newer map replaces
    // it, never while anyone waits for the scan; leaving it to the process's end keeps the
    // wall time of this process the scan's.
    std::fflush(nullptr);
    std::_Exit(0);
}
