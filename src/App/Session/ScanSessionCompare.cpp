// SPDX-License-Identifier: MIT
// Looking beyond the map on screen: a second folder, a watched folder, an exported report.
#include "App/Session/ScanSession.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/SessionServices.hpp"
#include "Engine/Store/AtomicFile.hpp"
#include "Engine/Store/ExportReport.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/Tree/Format.hpp"

// Names are published at once and rows only when the background scan finishes. The left side is
// always the map's root, the front of the stack, not the folder in view. Nothing happens when the
// panel is cancelled or no map is loaded.
void ScanSession::compareWithFolder() {
    const auto folder =
        services_.chooseFolder(QStringLiteral("Compare"),
                               QStringLiteral("Choose a folder to compare with the current map."));
    if (!folder || stack_.empty()) return;
    const NodePtr left = stack_.front();
    setVizMode(VizMode::compare);
    compareLeftName_ = toQString(left->name);
    compareRightName_ = toQString(PathResolve::lastComponent(*folder));
    emit compareNamesChanged();
    const std::string right = *folder;
    // Each call takes a fresh number, and the completion compares it with compareVersion_, so a
    // slower earlier comparison can never overwrite the latest one's rows.
    const std::int64_t version = ++compareVersion_;
    background(workers_, [this, left, right, version]() -> std::function<void()> {
        // The rows are held in a shared pointer so the main-thread completion can move them out
        // without copying the vector.
        auto rows = std::make_shared<std::vector<FolderCompareRow>>(
            SessionWork::compareWithFolder(*left, right));
        return [this, rows, version] {
            // A newer comparison has taken over the names: its rows alone belong to them.
            if (version != compareVersion_) return;
            compareRows_ = std::move(*rows);
            emit compareRowsChanged();
            flash(QStringLiteral("Compared ") + compareLeftName_ + QStringLiteral(" → ") +
                  compareRightName_);
        };
    });
}

// Watching runs in two phases: a baseline snapshot is taken off the main thread, then a timer
// polls every config_.watchIntervalMs. Any earlier watch is stopped first, so only one folder is
// watched at a time.
void ScanSession::startWatch() {
    const NodePtr folder = currentNode();
    if (!folder) return;
    stopWatch();
    watchPath_ = folder->path;
    emit watchingChanged();
    const std::string path = folder->path;
    const QString name = toQString(folder->name);
    background(workers_, [this, path, name]() -> std::function<void()> {
        auto snapshot = std::make_shared<FolderSnapshot>(FolderWatch::snapshot(path));
        return [this, path, name, snapshot] {
            // The watch was stopped or moved to another folder while the snapshot ran, and a late
            // baseline must not revive it.
            if (watchPath_.empty() || watchPath_ != path) return;
            watchBaseline_ = std::move(*snapshot);
            // Two starts on the same folder can both pass the check above, so any existing timer
            // is deleted to keep a single poller.
            delete watchTimer_;
            watchTimer_ = new QTimer(this);
            watchTimer_->setInterval(config_.watchIntervalMs);
            connect(watchTimer_, &QTimer::timeout, this, &ScanSession::pollWatch,
                    Qt::QueuedConnection);
            watchTimer_->start();
            flash(QStringLiteral("Watching ") + name);
        };
    });
}

void ScanSession::stopWatch() {
    delete watchTimer_;
    watchTimer_ = nullptr;
    watchBaseline_.reset();
    if (!watchPath_.empty()) {
        watchPath_.clear();
        emit watchingChanged();
    }
}

// Growth is measured against the baseline taken in startWatch, which this method never replaces.
// Path and sizes are copied so the worker reads no members.
void ScanSession::pollWatch() {
    if (watchPath_.empty() || !watchBaseline_) return;
    const std::string path = watchPath_;
    const SizeMap baseline = watchBaseline_->sizes;
    background(workers_, [this, path, baseline]() -> std::function<void()> {
        const FolderSnapshot fresh = FolderWatch::snapshot(path);
        auto grown = std::make_shared<std::vector<ScanDelta>>(
            ScanDiff::compare(baseline, fresh.sizes, SessionWork::kGrowthThreshold));
        return [this, path, grown] {
            // Only the first delta is announced, and nothing is shown when no entry grew by
            // kGrowthThreshold or more.
            if (watchPath_.empty() || watchPath_ != path || grown->empty()) return;
            const ScanDelta& first = grown->front();
            flash(toQString(first.name) + QStringLiteral(" grew by ") +
                  toQString(Format::bytes(first.growth())));
        };
    });
}

// The report is written through AtomicFile on storeQueue_ rather than workers_. Success is silent;
// only a failed write is flashed, naming the file by its last path component.
void ScanSession::exportJSON() {
    const NodePtr folder = currentNode();
    if (!folder) return;
    const QString suggested =
        QStringLiteral("ostrel-") + toQString(folder->name) + QStringLiteral(".json");
    const auto destination = services_.chooseSaveLocation(suggested, QStringLiteral("json"));
    if (!destination) return;
    const std::string to = *destination;
    background(storeQueue_, [this, folder, to]() -> std::function<void()> {
        const bool written = AtomicFile::write(to, ExportReport::json(*folder));
        return [this, to, written] {
            if (!written)
                flash(QStringLiteral("Could not save ") +
                      toQString(PathResolve::lastComponent(to)));
        };
    });
}
