// SPDX-License-Identifier: MIT
// How long the application takes to start with a stored map of 200,000 nodes: from the
// launch of its process to the main window's first frame, and to the first frame that
// shows the restored map. Every run is a fresh process (this program again, with
// --child) that starts the application as main() does; the clock starts just before the
// process is spawned, so loading the program and its libraries counts.
//
//   mervane-startbench [--runs N]   (HOME, XDG_RUNTIME_DIR and the XDG folders point at
//                                    a temporary folder for the run)

#include "App/Session/RestoreAhead.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "BenchInfo.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/Tree/Format.hpp"
#include "Platform/Heap.hpp"
#include "ScanShapedTree.hpp"
#include "Views/Map/TreemapCanvas.hpp"
#include "Views/Shell/OstrelApp.hpp"

#include <QApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

extern char** environ;

namespace {

// CLOCK_MONOTONIC: one clock for the spawning and the spawned process.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The application as main() builds it; prints the moments it reached, in nanoseconds of
// the monotonic clock: main() entered, the restored tree published, the first frame and
// the first frame that shows the map's tiles.
int child(int argc, char** argv) {
    const std::int64_t entered = nowNs();
    Heap::limitArenas();
    RestoreAhead::start(ScanStore::supportDir());
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mervane");
    QApplication::setOrganizationName("Ostrel");
    SingleInstance instance;
    if (!instance.claim()) return 1;
    QApplication::setQuitOnLastWindowClosed(false);
    OstrelApp ostrel(instance);
    if (!ostrel.start()) return 1;

    std::atomic<std::int64_t> restored{0}, firstFrame{0}, mapFrame{0};
    std::atomic<bool> published{false}, tilesDrawn{false};
    QObject::connect(&ostrel.session(), &ScanSession::restoringChanged, [&] {
        if (!ostrel.session().restoring() && !ostrel.session().stack().empty()) {
            restored = nowNs();
            published = true;
        }
    });
    // The render thread, if any, runs these while the main thread waits for the sync, so
    // the items can be read. The canvas draws its tile layer in the sync; the frame
    // swapped after it is the first to show the map.
    QQuickWindow* window = ostrel.mainWindow();
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [&, window] {
            if (!published || tilesDrawn) return;
            const auto* canvas = window->findChild<TreemapCanvas*>();
            tilesDrawn = canvas && canvas->isVisible() && canvas->width() > 0 &&
                         canvas->height() > 0 && canvas->tilePaintCount() > 0;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const std::int64_t now = nowNs();
            if (!firstFrame) firstFrame = now;
            if (tilesDrawn && !mapFrame) {
                mapFrame = now;
                QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(entered),
                static_cast<long long>(restored), static_cast<long long>(firstFrame),
                static_cast<long long>(mapFrame));
    std::fflush(stdout);
    return mapFrame ? 0 : 1;
}

struct Run {
    double mainMs = 0, restoredMs = 0, firstFrameMs = 0, mapMs = 0;
};

// Starts one child and reads its moments; nullopt when it failed. The child's messages
// go to `log`, shown when it fails.
std::optional<Run> runOnce(const std::string& self, const std::string& log) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char childFlag[] = "--child";
    char* args[] = {const_cast<char*>(self.c_str()), childFlag, nullptr};
    pid_t pid = 0;
    const std::int64_t start = nowNs();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    long long entered = 0, restored = 0, first = 0, map = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lld %lld %lld %lld", &entered, &restored, &first, &map) != 4) {
        std::ifstream messages(log);
        std::fprintf(stderr, "a start failed:\n%s\n",
                     std::string(std::istreambuf_iterator<char>(messages), {}).c_str());
        return std::nullopt;
    }
    const auto ms = [start](long long at) { return static_cast<double>(at - start) / 1e6; };
    return Run{ms(entered), ms(restored), ms(first), ms(map)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return child(argc, argv);
    int runs = 5;
    if (argc == 3 && std::string(argv[1]) == "--runs") {
        runs = std::max(1, std::atoi(argv[2]));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: mervane-startbench [--runs N]\n");
        return 2;
    }

    char pattern[] = "/tmp/mervane-start-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    // The single-instance socket lives here: another instance elsewhere never interferes.
    const std::string runtime = home + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ScanStore::saveLastTree(ScanShapedTree(200000).make(), ScanStore::supportDir());

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::printf("machine %s, commit %s\n", BenchInfo::machine().c_str(),
                BenchInfo::commit().c_str());
    std::printf("load before %s\n", loadAverage().c_str());
    // One start first, so every measured one finds the program and the map in the page
    // cache alike.
    const std::string log = home + "/child.log";
    runOnce(self, log);
    std::vector<double> mainMs, restoredMs, firstMs, mapMs;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        const auto run = runOnce(self, log);
        if (!run) {
            ++failed;
            continue;
        }
        std::printf(
            "run %d: main_ms=%s restored_ms=%s first_frame_ms=%s map_ms=%s\n", i + 1,
            Format::fixed(run->mainMs, 1).c_str(), Format::fixed(run->restoredMs, 1).c_str(),
            Format::fixed(run->firstFrameMs, 1).c_str(), Format::fixed(run->mapMs, 1).c_str());
        mainMs.push_back(run->mainMs);
        restoredMs.push_back(run->restoredMs);
        firstMs.push_back(run->firstFrameMs);
        mapMs.push_back(run->mapMs);
    }
    std::printf("load after %s\n", loadAverage().c_str());
    std::printf("median of %zu: main_ms=%s restored_ms=%s first_frame_ms=%s map_ms=%s\n",
                mapMs.size(), Format::fixed(median(mainMs), 1).c_str(),
                Format::fixed(median(restoredMs), 1).c_str(),
                Format::fixed(median(firstMs), 1).c_str(), Format::fixed(median(mapMs), 1).c_str());
    if (failed) std::printf("failed runs: %d\n", failed);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return failed ? 1 : 0;
}
