// SPDX-License-Identifier: MIT
// The treemap canvas on a generated scan-shaped tree (200,000 nodes), offscreen at
// 1920 x 1080: painting the tile layer of the largest folder (with and without laying it
// out first), then 200 pointer moves over it, each the hover lookup, the session's focus,
// the tooltip's texts and position and, when the pointer entered another tile, the
// painting of that tile's hover look. The moves must not lay out or repaint the tile layer.
//
//   mervane-canvasbench [RUNS] [--out FILE]
//   mervane-canvasbench --shot FILE [--scan FOLDER]   renders the canvas to a PNG, of a
//                      scan of FOLDER (default: the generated tree), with a selection and
//                      the pointer over a tile, and to FILE-marquee with a marquee drag
#include "BenchInfo.hpp"
#include "ScanShapedTree.hpp"

#include "App/Session/ScanSession.hpp"
#include "Engine/System/Shell.hpp"
#include "Views/Map/TreemapCanvas.hpp"
#include "Views/Map/TreemapHighlight.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMoves = 200;

const char* kWindow = R"(
import QtQuick
import QtQuick.Window
import Mervane.App
import Mervane.Views

Window {
    width: %2
    height: %3
    color: OstrelTheme.bg
    visible: true
    TreemapCanvas {
        objectName: "canvas"
        anchors.fill: parent
        anchors.margins: %1
        filters: ScanSession.filters
    }
}
)";

using Clock = std::chrono::steady_clock;

// Wall and thread CPU times of one piece of work, over many runs.
struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;

    template <typename F> void time(F&& work) {
        const double cpuStart = BenchInfo::cpuSeconds();
        const auto start = Clock::now();
        work();
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpu.push_back(BenchInfo::cpuSeconds() - cpuStart);
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    static double top(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    static double best(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    }
};

std::string row(const char* what, const Figures& f, const char* note) {
    return BenchInfo::formatted(
        "%-34s median %7.3f ms  best %7.3f ms  max %7.3f ms  cpu median %7.3f ms  "
        "(%zu)  %s\n",
        what, Figures::median(f.wall) * 1e3, Figures::best(f.wall) * 1e3,
        Figures::top(f.wall) * 1e3, Figures::median(f.cpu) * 1e3, f.wall.size(), note);
}

struct Stage {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    TreemapCanvas* canvas = nullptr;

    Stage(int width, int height, int margin) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(QString::fromLatin1(kWindow).arg(margin).arg(width).arg(height).toUtf8(),
                          QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        canvas = window->findChild<TreemapCanvas*>(QStringLiteral("canvas"));
        if (!QTest::qWaitForWindowExposed(window.get())) std::exit(1);
    }

    void move(QPointF point) {
        const QPointF scene = canvas->mapToScene(point);
        QMouseEvent event(QEvent::MouseMove, scene, scene, window->mapToGlobal(scene), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
    }
};

int shot(const std::string& file, const std::string& folder, ScanSession& session,
         NodePtr generated) {
    if (!folder.empty()) {
        QSignalSpy applied(&session, &ScanSession::scanApplied);
        session.scanPath(folder);
        if (!applied.wait(600000)) {
            std::fprintf(stderr, "the scan of %s did not finish\n", folder.c_str());
            return 1;
        }
    }
    const NodePtr root = folder.empty() ? generated : session.stack().front();
    Stage stage(1280, 800, 12);
    stage.canvas->setNode(NodeRef(root));
    // Select the two largest files on screen and point at a tile in the middle.
    std::vector<NodePtr> picked;
    for (const TreemapRect& tile : stage.canvas->tiles())
        if (!tile.node->isDir && !isRemainder(*tile.node) && picked.size() < 2)
            picked.push_back(nodeIn(root, *tile.node));
    session.selectNodeList(picked, false);
    stage.move(QPointF(stage.canvas->width() * 0.42, stage.canvas->height() * 0.38));
    const QImage image = stage.window->grabWindow();
    // The same with a marquee drag in progress, beside it.
    const QPointF from = stage.canvas->mapToScene(QPointF(stage.canvas->width() * 0.55, 60));
    const QPointF to = from + QPointF(260, 180);
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, stage.window->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(stage.window.get(), &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    const QImage dragging = stage.window->grabWindow();
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QString marqueeFile = QString::fromStdString(file);
    marqueeFile.insert(marqueeFile.lastIndexOf(QLatin1Char('.')), QStringLiteral("-marquee"));
    if (!image.save(QString::fromStdString(file)) || !dragging.save(marqueeFile)) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        return 1;
    }
    std::printf("wrote %s (%s, %zu tiles, pointer on %s)\n", file.c_str(), root->path.c_str(),
                stage.canvas->tiles().size(), qPrintable(stage.canvas->hoverPathText()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 30;
    std::string outFile, shotFile, scanFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            outFile = argv[++i];
        else if (arg == "--shot" && i + 1 < argc)
            shotFile = argv[++i];
        else if (arg == "--scan" && i + 1 < argc)
            scanFolder = argv[++i];
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    // A session of its own: HOME and the XDG folders point at a temporary folder.
    char pattern[] = "/tmp/mervane-canvas-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        ScanSession session{SessionConfig{}};
        session.waitForIdle();
        ScanSession::setShared(&session);
        const NodePtr tree = shareTree(ScanShapedTree().make());
        if (!shotFile.empty()) {
            status = shot(shotFile, scanFolder, session, tree);
        } else {
            Stage stage(kWidth, kHeight, 0);
            TreemapCanvas& canvas = *stage.canvas;
            canvas.setNode(NodeRef(tree));
            const std::size_t tileCount = canvas.tiles().size();

            QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
            QImage layer2x(2 * kWidth, 2 * kHeight, QImage::Format_ARGB32_Premultiplied);
            layer2x.setDevicePixelRatio(2);
            Figures painted, laidOut, painted2x;
            const auto paintInto = [&canvas](QImage& image) {
                canvas.invalidateTiles();
                QPainter painter(&image);
                canvas.paint(&painter);
            };
            // Interleaved, so load from elsewhere falls on both alike; the pixel ratio
            // changes the layer's size, so its runs come apart.
            for (int run = 0; run < runs; ++run) {
                painted.time([&] { paintInto(layer); });
                canvas.setNode(NodeRef());
                canvas.setNode(NodeRef(tree));
                laidOut.time([&] { paintInto(layer); });
            }
            for (int run = 0; run < runs; ++run)
                painted2x.time([&] { paintInto(layer2x); });
            paintInto(layer); // back to the window's own pixel ratio

            // Pointer moves: a walk across the canvas in short random steps, as a hand
            // moves, so most moves stay on a tile and some enter another.
            std::mt19937 rng(5);
            std::normal_distribution<double> step(0, 14);
            std::vector<QPointF> path{{kWidth * 0.5, kHeight * 0.5}};
            while (path.size() < kMoves) {
                const QPointF last = path.back();
                path.emplace_back(std::clamp(last.x() + step(rng) * 3, 1.0, kWidth - 2.0),
                                  std::clamp(last.y() + step(rng) * 2, 1.0, kHeight - 2.0));
            }
            stage.window->grabWindow();
            const int layoutsBefore = canvas.layoutCount();
            const int paintsBefore = canvas.tilePaintCount();
            Figures moves, entering, staying, frames;
            QImage overlay(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
            for (int round = 0; round < runs; ++round)
                for (const QPointF& point : path) {
                    const QString before = canvas.hoverPathText();
                    Figures one;
                    one.time([&] {
                        stage.move(point);
                        // The hover look is painted when the window renders; paint it here
                        // to count it with the move.
                        TreemapHighlight& highlight = canvas.highlight();
                        if (canvas.hoverPathText() != before && highlight.isShown()) {
                            QPainter painter(&overlay);
                            highlight.paint(&painter);
                        }
                    });
                    const bool entered = canvas.hoverPathText() != before;
                    for (Figures* f : {&moves, entered ? &entering : &staying}) {
                        f->wall.push_back(one.wall.back());
                        f->cpu.push_back(one.cpu.back());
                    }
                }
            stage.window->grabWindow();
            const bool noLayout = canvas.layoutCount() == layoutsBefore;
            const bool noRepaint = canvas.tilePaintCount() == paintsBefore;
            // What a frame of the whole window costs after a move, for scale: the software
            // renderer composes the cached tile layer with the overlays.
            for (int i = 0; i < std::min(runs, 20); ++i) {
                stage.move(path[static_cast<std::size_t>(i) * 7 % path.size()]);
                frames.time([&] { stage.window->grabWindow(); });
            }

            int deepest = 0;
            for (const TreemapRect& tile : canvas.tiles())
                deepest = std::max(deepest, tile.depth);
            std::string report =
                "machine: " + BenchInfo::machine() + "\ncommit: " + BenchInfo::commit() + "\n";
            report += BenchInfo::formatted(
                "tree: 200000 nodes; largest folder (the root) %zu tiles, depth "
                "0-%d; canvas %d x %d; %d runs\n",
                tileCount, deepest, kWidth, kHeight, runs);
            report += row("paint, tile layer", painted, "(target < 8 ms)");
            report += row("lay out and paint, new folder", laidOut, "(target < 8 ms)");
            report += row("paint, tile layer at 2x", painted2x, "");
            report += row("pointer move, all", moves, "(target < 1 ms)");
            report += row("pointer move, onto another tile", entering, "");
            report += row("pointer move, within a tile", staying, "");
            report += row("frame after a move (grabWindow)", frames, "(for scale)");
            report += BenchInfo::formatted(
                "layouts during moves: %s; tile layer repainted by moves: %s\n",
                noLayout ? "none" : "SOME", noRepaint ? "no" : "YES");
            std::fputs(report.c_str(), stdout);
            if (!outFile.empty()) std::ofstream(outFile, std::ios::app) << report << "\n";
            status = noLayout && noRepaint ? 0 : 1;
        }
        ScanSession::setShared(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
