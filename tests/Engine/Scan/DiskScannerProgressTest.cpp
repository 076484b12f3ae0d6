// SPDX-License-Identifier: MIT
// The callbacks of DiskScanner::scan: the sequence a sequential walk sends, and cancelling.
#include "Engine/Scan/DiskScanner.hpp"

#include "ScanReference.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace {

using ScanReference::Event;

Event percent(double value) {
    return Event{false, "", value};
}
Event text(const std::string& value) {
    return Event{true, value, 0};
}

void expectSameEvents(const std::string& root, const DiskScanner::ScanOptions& extra = {}) {
    std::vector<Event> events;
    DiskScanner::ScanOptions options = ScanReference::recording(events);
    options.extraNames = extra.extraNames;
    options.extraSuffixes = extra.extraSuffixes;
    options.extraPrefixes = extra.extraPrefixes;
    DiskScanner::scan(root, options);
    EXPECT_EQ(ScanReference::describe(events),
              ScanReference::describe(ScanReference::scan(root, options).events));
}

TEST(DiskScannerProgress, TwoFoldersAThenB) {
    TempDir dir;
    Fixture::writeFile(dir / "A/a.bin", 10);
    Fixture::writeFile(dir / "B/b.bin", 10);
    std::vector<Event> events;
    DiskScanner::scan(dir.path(), ScanReference::recording(events));
    // The listing order decides which folder comes first.
    const bool aFirst = std::find(events.begin(), events.end(), text("0%  A")) != events.end();
    const std::string first = aFirst ? "A" : "B";
    const std::string second = aFirst ? "B" : "A";
    const std::vector<Event> expected{percent(0),   percent(0),   text("0%  " + first),
                                      percent(0.5), percent(0.5), text("50%  " + second),
                                      percent(1.0), percent(1.0), text("Building map…")};
    EXPECT_EQ(ScanReference::describe(events), ScanReference::describe(expected));
}

TEST(DiskScannerProgress, EmptyRoot) {
    TempDir dir;
    std::vector<Event> events;
    DiskScanner::scan(dir.path(), ScanReference::recording(events));
    const std::vector<Event> expected{percent(0), percent(1.0), text("Building map…")};
    EXPECT_EQ(events, expected);
}

TEST(DiskScannerProgress, LinksAndSkippedEntriesAtTheTopLevel) {
    TempDir dir;
    Fixture::writeFile(dir / "A/a.bin", 10);
    Fixture::writeFile(dir / "B/b.bin", 10);
    Fixture::writeFile(dir / ".Trash/x", 10);
    Fixture::writeFile(dir / "skipme/x", 10);
    Fixture::writeFile(dir / "top.bin", 10);
    Fixture::symlink(dir / "A", dir / "link");
    DiskScanner::ScanOptions options;
    options.extraNames = {"skipme"};
    expectSameEvents(dir.path(), options);
}

// The 1500-entry texts count every entry but are sent only for one that passes the link
// and skip tests: a folder of links and skipped folders sends none of its own.
TEST(DiskScannerProgress, StepsLandOnLinksAndSkippedEntries) {
    TempDir dir;
    Fixture::makeDirs(dir / "links");
    for (int i = 0; i < 3100; ++i)
        Fixture::symlink("nowhere", dir / ("links/l" + std::to_string(i)));
    for (int i = 0; i < 1600; ++i)
        Fixture::makeDirs(dir / ("trash/.Trash-" + std::to_string(i)));
    for (int i = 0; i < 3100; ++i)
        Fixture::writeText(dir / ("files/f" + std::to_string(i)), "x");
    std::vector<Event> events;
    DiskScanner::scan(dir.path(), ScanReference::recording(events));
    const auto mapping = std::count_if(events.begin(), events.end(), [](const Event& e) {
        return e.isText && e.text.find("%  Mapping ") != std::string::npos;
    });
    const int steps = (3 + 3100 + 1600 + 3100) / 1500;
    EXPECT_LT(mapping, steps);
    EXPECT_GE(mapping, 1);
    expectSameEvents(dir.path());
}

TEST(DiskScannerProgress, CallbacksRunOnTheCallingThread) {
    TempDir dir;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 60; ++j)
            Fixture::writeText(dir / ("d" + std::to_string(i) + "/f" + std::to_string(j)), "x");
    const auto caller = std::this_thread::get_id();
    int calls = 0;
    bool elsewhere = false;
    const auto check = [&] {
        ++calls;
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    };
    DiskScanner::ScanOptions options;
    options.progress = [&](const std::string&) { check(); };
    options.percent = [&](double) { check(); };
    options.isCancelled = [&] {
        check();
        return false;
    };
    DiskScanner::scan(dir.path(), options);
    EXPECT_GT(calls, 80);
    EXPECT_FALSE(elsewhere);
}

// Cancelled after `answers` calls of isCancelled: "Cancelled", then never 1.0 nor
// "Building map…", and a tree all the same.
void expectCancelledAfter(const std::string& root, int answers) {
    std::vector<Event> events;
    DiskScanner::ScanOptions options = ScanReference::recording(events);
    int asked = 0;
    options.isCancelled = [&] { return ++asked > answers; };
    const DiskNode tree = DiskScanner::scan(root, options);
    EXPECT_EQ(tree.path, root);
    const auto cancelled = std::find(events.begin(), events.end(), text("Cancelled"));
    ASSERT_NE(cancelled, events.end()) << answers;
    EXPECT_EQ(std::count(events.begin(), events.end(), text("Cancelled")), 1);
    EXPECT_EQ(std::find(events.begin(), events.end(), text("Building map…")), events.end());
    EXPECT_EQ(std::find(cancelled, events.end(), percent(1.0)), events.end()) << answers;
    EXPECT_LE(tree.size, DiskScanner::scan(root).size);
}

// Six top-level entries and more than 3000 entries: isCancelled is asked at least eight
// times inside the walk.
TEST(DiskScannerProgress, CancellationStopsTheWalk) {
    TempDir dir;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 700; ++j)
            Fixture::writeText(dir / ("d" + std::to_string(i) + "/f" + std::to_string(j)), "x");
    for (int answers : {0, 1, 2, 3, 5, 7})
        expectCancelledAfter(dir.path(), answers);
}

TEST(DiskScannerProgress, CancellingTheLastTopLevelEntryNeverReportsWhole) {
    TempDir dir;
    for (int j = 0; j < 4000; ++j)
        Fixture::writeText(dir / ("only/f" + std::to_string(j)), "x");
    // isCancelled is asked at the entry and at the steps 1500 and 3000 at least: the last
    // of these cancels inside the only top-level entry, which then joins the finished set
    // without a percentage of 1.0.
    for (int answers : {0, 1, 2})
        expectCancelledAfter(dir.path(), answers);
}

} // namespace
