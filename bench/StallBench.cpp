// SPDX-License-Identifier: MIT
// How long the main thread stands still while the session restores a stored map of
// 200,000 nodes at start-up, opens the reclaim list on that map (its build-artefact
// folders found, ticked all at once and scrolled through), and then scans a tree, as the
// application does. A precise 1 ms timer on the main thread measures every gap; the
// longest is the worst stall.
//
//   mervane-stallbench TREE   (scans TREE; HOME and the XDG folders point at a
//                              temporary folder for the run)

#include "App/Reclaim/ReclaimController.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/Tree/Format.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

namespace {

// Folder names the reclaim list takes for build artefacts; one folder in 40 gets one.
const char* const kArtefactNames[] = {"node_modules", "__pycache__", ".venv", ".gradle",
                                      "zig-cache"};

// A tree shaped like a scan's: 80 children at most per folder, 12 levels, paths of
// 60-120 bytes. Deterministic.
DiskNode makeTree(int nodes) {
    std::uint64_t state = 42;
    auto next = [&] {
        return (state = state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33;
    };
    DiskNode root{"home", "/home/benchmark-user/projects", 0, true, FileKind::folder, {}, 1.7e9};
    int made = 1;
    std::vector<std::pair<DiskNode*, int>> open{{&root, 0}};
    while (made < nodes && !open.empty()) {
        auto [folder, depth] = open.front();
        open.erase(open.begin());
        const int children = static_cast<int>(10 + next() % 70);
        folder->children.reserve(static_cast<std::size_t>(children));
        for (int i = 0; i < children && made < nodes; ++i, ++made) {
            const bool isDir = depth < 11 && next() % 3 == 0;
            const auto number = next() % 100000;
            std::string name = isDir && number % 40 == 0
                                   ? kArtefactNames[number / 40 % 5]
                                   : (isDir ? "folder-" : "file-") + std::to_string(number) +
                                         (isDir ? "" : ".dat");
            DiskNode child{name,
                           folder->path + "/" + name,
                           static_cast<std::int64_t>(next() % 50000000),
                           isDir,
                           isDir ? FileKind::folder : FileKind::other,
                           {},
                           1.6e9 + static_cast<double>(next() % 100000000)};
            folder->children.push_back(std::move(child));
        }
        for (DiskNode& child : folder->children)
            if (child.isDir) open.emplace_back(&child, depth + 1);
    }
    return root;
}

struct StallMeter {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer timer;

    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
    void reset() {
        worst = 0;
        last = clock.nsecsElapsed();
    }
    double worstMs() const { return static_cast<double>(worst) / 1e6; }
};

// The process's peak resident memory so far (VmHWM), in MB of 10^6 bytes; 0 when unknown.
double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::strtod(line.c_str() + 6, nullptr) * 1024 / 1e6;
    return 0;
}

// Starts a new peak at the current resident memory (Linux 4.0 and later).
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct ListFigures {
    double openMs = 0;  // creation to the first measurement shown
    double stallMs = 0; // the longest gap from creation to the end of the scroll
    qint64 wins = 0;    // build-artefact folders listed
};

// Runs the event loop, as the application does (it also deletes what was let go of
// later), until `done` holds, checking it every `stepMs`; `step` runs at each check.
void runUntil(const std::function<bool()>& done, int stepMs,
              const std::function<void()>& step = {}) {
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
            return;
        }
        if (step) step();
    });
    timer.start(stepMs);
    loop.exec();
}

// Opens the reclaim list over the shared session's map in a window, waits for its first
// load, ticks everything, scrolls to the end a screen per frame, unticks everything and
// closes the list.
ListFigures openReclaimList(StallMeter& meter) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1100, 800);
    window.show();
    // The main window is up before any list opens: the modules it shares with the list
    // (Qt Quick Controls, the theme and the shared controls) are loaded already.
    QQmlComponent shared(&engine);
    shared.setData("import QtQuick\nimport QtQuick.Controls\nimport Mervane.Views\n"
                   "OstrelPill { text: \"Scan Home\" }",
                   QUrl());
    delete shared.create();
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/Mervane/Views/Reclaim/ListWinsView.qml")));

    ListFigures figures;
    meter.reset();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return figures;
    }
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    auto* controller = view->property("controller").value<ReclaimController*>();
    runUntil([&] { return !controller->loading(); }, 5);
    figures.openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    figures.wins = static_cast<qint64>(controller->lists().treeWins.size());

    controller->selectAll();
    auto* body = view->findChild<QQuickItem*>(QStringLiteral("reclaimBody"));
    runUntil([&] { return !body || body->property("atYEnd").toBool(); }, 16,
             [&] {
                 body->setProperty("contentY",
                                   body->property("contentY").toDouble() + window.height());
             });
    controller->toggleSelection();
    view.reset();
    runUntil([&, until = clock.elapsed() + 300] { return clock.elapsed() >= until; }, 10);
    figures.stallMs = meter.worstMs();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mervane-stallbench TREE\n");
        return 2;
    }
    const std::string scanPath = argv[1];
    char pattern[] = "/tmp/mervane-stall-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    const std::string support = ScanStore::supportDir();
    ScanStore::saveLastTree(makeTree(200000), support);

    StallMeter meter;
    QElapsedTimer restoreClock;
    restoreClock.start();
    ScanSession session{SessionConfig{}};
    ScanSession::setShared(&session);
    while (session.restoring())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double restoreMs = static_cast<double>(restoreClock.nsecsElapsed()) / 1e6;
    const double restoreStall = meter.worstMs();
    const bool restored = !session.stack().empty();

    const ListFigures list = openReclaimList(meter);

    const double peakBeforeScan = peakResidentMb();
    resetPeakResident();
    meter.reset();
    QElapsedTimer scanClock;
    scanClock.start();
    QSignalSpy applied(&session, &ScanSession::scanApplied);
    QSignalSpy analysed(&session, &ScanSession::analysesApplied);
    double scanMs = 0;
    double analysedMs = 0;
    const auto since = [&](double& ms) {
        return [&] { ms = static_cast<double>(scanClock.nsecsElapsed()) / 1e6; };
    };
    QObject::connect(&session, &ScanSession::scanApplied, &session, since(scanMs));
    QObject::connect(&session, &ScanSession::analysesApplied, &session, since(analysedMs));
    session.scan(QString::fromStdString(scanPath));
    applied.wait(600000);
    if (analysed.isEmpty()) analysed.wait(600000);
    session.waitForIdle(600000);
    const double scanStall = meter.worstMs();
    const double scanPeak = peakResidentMb();

    std::printf("restored=%s restore_ms=%s restore_stall_ms=%s\n", restored ? "yes" : "no",
                Format::fixed(restoreMs, 1).c_str(), Format::fixed(restoreStall, 1).c_str());
    std::printf("list_ms=%s wins=%lld list_stall_ms=%s\n", Format::fixed(list.openMs, 1).c_str(),
                static_cast<long long>(list.wins), Format::fixed(list.stallMs, 1).c_str());
    std::printf("scan_ms=%s size=%lld scan_stall_ms=%s\n", Format::fixed(scanMs, 1).c_str(),
                static_cast<long long>(session.stack().empty() ? 0 : session.stack().front()->size),
                Format::fixed(scanStall, 1).c_str());
    // The scan's start to the last after-scan analysis published, against the scan alone.
    std::printf("analysed_ms=%s analysed_ratio=%s\n", Format::fixed(analysedMs, 1).c_str(),
                Format::fixed(scanMs > 0 ? analysedMs / scanMs : 0, 2).c_str());
    std::printf("scan_peak_mb=%s peak_mb=%s\n", Format::fixed(scanPeak, 1).c_str(),
                Format::fixed(std::max(peakBeforeScan, scanPeak), 1).c_str());
    std::printf("max_stall_ms=%s\n",
                Format::fixed(std::max({restoreStall, list.stallMs, scanStall}), 1).c_str());
    ScanSession::setShared(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
