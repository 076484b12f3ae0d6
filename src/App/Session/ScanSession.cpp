// SPDX-License-Identifier: MIT
#include "App/Session/ScanSession.hpp"

#include "App/Desktop/DesktopServices.hpp"
#include "App/Desktop/DiskAlert.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/Analyses/VolumeEngine.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/System/OwnFolders.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/Tree/Format.hpp"
#include "Platform/Defaults.hpp"
#include "Platform/DiskSpace.hpp"
#include "Platform/TrashContents.hpp"
#include "Platform/TrashFolders.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QQmlEngine>

namespace {

// The instance create() hands to QML. setShared sets it, and the destructor clears it only when it
// points at the session being destroyed.
ScanSession* gShared = nullptr;

} // namespace

// One scan's identity. Worker closures and main-thread callbacks share it, so each can tell
// whether the scan was superseded. A superseded scan has a generation other than generation_, or
// its own flag has been set.
struct ScanSession::ScanJob {
    std::string root;
    std::int64_t generation = 0;
    std::shared_ptr<CancelFlag> flag;
    // What the walk gathers for the after-scan analyses.
    std::shared_ptr<ScanSightings::Found> sightings =
        std::make_shared<ScanSightings::Found>(SessionWork::wantedSightings());
};

// ---------------------------------------------------------------- creation

ScanSession::ScanSession(SessionConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , defaults_(config_.defaults ? *config_.defaults : Defaults::standard())
    , services_(config_.services ? *config_.services : DesktopServices::shared())
    , post_(std::make_shared<MainThreadPost>(this)) {
    if (config_.supportDir.empty()) config_.supportDir = ScanStore::supportDir();
    // The support folder is added to the session's own folders twice: once as configured and once
    // with symlinks resolved. The lists then leave it out whichever spelling the tree uses. A
    // spelling already present is not added again.
    std::vector<std::string> own = OwnFolders::all();
    for (const std::string& folder :
         {config_.supportDir, PathResolve::resolvingSymlinks(config_.supportDir)})
        if (std::find(own.begin(), own.end(), folder) == own.end()) own.push_back(folder);
    withheld_ = WithheldPaths(std::move(own));
    // At least four worker threads, even on machines with fewer cores, because scans, comparisons,
    // zips and analyses all share this pool.
    workers_.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    // A single thread makes the writes of the stored files run one at a time, in the order they
    // were queued.
    storeQueue_.setMaxThreadCount(1);

    filters_ = ScanStore::applySavedFilters(BloatFilter::catalog(), defaults_);
    disk_ = DiskSpace::usage();
    recents_ = defaults_.stringList("ostrel.recents").value_or(std::vector<std::string>{});
    pins_ = defaults_.stringList("ostrel.pins").value_or(std::vector<std::string>{});
    excludes_ = defaults_.stringList("ostrel.excludes").value_or(std::vector<std::string>{});
    // The stack is still empty here, so currentVolumeName gives "Macintosh HD" until a map is
    // shown.
    volumeName_ = currentVolumeName();

    // The volume list (df) and the last map (a large file to decode) are read in the
    // background so the window shows at once; each is published when it arrives.
    background(workers_, [this]() -> std::function<void()> {
        auto volumes = VolumeEngine::list();
        return [this, volumes = std::move(volumes)]() mutable { setVolumes(std::move(volumes)); };
    });
    // This runs on storeQueue_, so the restore finishes before any store write queued after it
    // starts.
    restoreLastMap();
    if (const auto problem = defaults_.loadProblem()) flash(loadProblemMessage(*problem));
}

// The checks run in order: notAFile first, then keptUnread, and otherwise the file was set aside.
// For example, a problem path "/x/settings.json" ends the message with "kept as
// settings.json.bad.".
QString ScanSession::loadProblemMessage(const DefaultsStore::LoadProblem& problem) {
    const QString path = toQString(problem.path);
    if (problem.notAFile)
        return QStringLiteral("Your settings (") + path +
               QStringLiteral(") are not a regular file: running on defaults, and changes will "
                              "not be saved.");
    if (problem.keptUnread)
        return QStringLiteral("Could not read your settings (") + path +
               QStringLiteral("): running on defaults, and changes will not be saved.");
    return QStringLiteral("Your settings (") + path +
           QStringLiteral(") could not be used: running on defaults, the old file is kept as ") +
           toQString(PathResolve::lastComponent(problem.path)) + QStringLiteral(".bad.");
}

// The steps run in this order. The cancel flags are set so a scan or analyses under way can stop
// early. workers_ drops the jobs it has not started. Then both pools are waited for, so no worker
// outlives the members its closure reads. Queued store writes are not dropped, only waited for.
ScanSession::~ScanSession() {
    post_->close();
    if (cancelFlag_) cancelFlag_->set();
    if (analysesFlag_) analysesFlag_->set();
    workers_.clear();
    storeQueue_.waitForDone();
    workers_.waitForDone();
    if (gShared == this) gShared = nullptr;
}

void ScanSession::setShared(ScanSession* session) {
    gShared = session;
}

// The first call with no instance set makes one with the application's defaults, parented to the
// application. CppOwnership keeps QML's engine from ever deleting it.
ScanSession* ScanSession::create(QQmlEngine*, QJSEngine*) {
    if (!gShared) gShared = new ScanSession(SessionConfig{}, QCoreApplication::instance());
    QJSEngine::setObjectOwnership(gShared, QJSEngine::CppOwnership);
    return gShared;
}

std::string ScanSession::home() const {
    return UserDirs::home();
}

QString ScanSession::homePath() const {
    return toQString(home());
}

std::vector<std::string> ScanSession::trashFolders() const {
    return config_.trashFolders ? config_.trashFolders() : TrashFolders::all();
}

QString ScanSession::displayName(const QString& path) const {
    if (path == QLatin1String("/")) return QStringLiteral("Macintosh HD");
    if (path == homePath()) return QStringLiteral("Home");
    return toQString(PathResolve::lastComponent(toStd(path)));
}

// pending_ goes up here and down only in the posted callback, on the main thread. This happens
// even when compute returns an empty function, so waitForIdle counts every job. The worker closure
// holds its own copy of post_.
void ScanSession::background(QThreadPool& pool, std::function<std::function<void()>()> compute) {
    ++pending_;
    auto post = post_;
    pool.start([this, post, compute = std::move(compute)] {
        std::function<void()> apply = compute();
        post->post([this, apply = std::move(apply)] {
            --pending_;
            if (apply) apply();
        });
    });
}

// Events are processed in slices of at most 20 ms until no job is pending or the deadline passes.
// A final pass then delivers what the last callbacks posted. The result says whether the session
// ended idle.
bool ScanSession::waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (pending_ > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return pending_ == 0;
}

void ScanSession::restoreLastMap() {
    // restoring_ stays true until the result is back on the main thread, whether or not a map was
    // found.
    restoring_ = true;
    const auto lastScanRoot = defaults_.string("ostrel.lastScanRoot");
    const std::string folder = config_.supportDir;
    background(storeQueue_, [this, folder, lastScanRoot]() -> std::function<void()> {
        // The result sits behind a shared_ptr so the returned std::function, which must be
        // copyable, carries only a pointer.
        auto restored = std::make_shared<std::optional<SessionWork::Restored>>(
            SessionWork::restore(folder, lastScanRoot));
        return [this, restored] {
            restoring_ = false;
            if (*restored) applyRestored(std::move(**restored));
            emit restoringChanged();
        };
    });
}

// This runs only when something was restored. While a scan is under way, the scan's status and
// root stay, and the restored map is shown beneath them.
void ScanSession::applyRestored(SessionWork::Restored restored) {
    // A scan that finished first has the newer map.
    if (!stack_.empty()) return;
    setFocused(NodeRef());
    setStack({restored.derived.tree});
    mapRoot_ = restored.root;
    if (status_ != ScanStatus::scanning) {
        setScanRoot(restored.root);
        setStatus(ScanStatus::complete);
    }
    setDeltas(std::move(restored.deltas));
    largestFound_ = std::move(restored.derived.largest);
    // Each published list is the found list without what withheld_ holds; the found list is kept
    // so it can be filtered again later.
    largest_ = withheld_.without(largestFound_);
    emit largestChanged();
    emptyFoldersFound_ = std::move(restored.derived.emptyFolders);
    emptyFolders_ = withheld_.without(emptyFoldersFound_);
    emit emptyFoldersChanged();
    scanStats_ = restored.derived.stats;
    emit scanStatsChanged();
    history_ = std::move(restored.history);
    emit historyChanged();
}

// ---------------------------------------------------------------- scanning

void ScanSession::scan(const QString& path) {
    scanPath(toStd(path));
}

// The order matters. The previous scan and its analyses are flagged to stop. generation_ goes up,
// so the old scan's posted progress and its result are ignored. scansStarted_ goes up too, so the
// old analyses' results are dropped.
void ScanSession::scanPath(const std::string& path) {
    setPaneValue(MainPane::map);
    if (cancelFlag_) cancelFlag_->set();
    if (analysesFlag_) analysesFlag_->set(); // the older scan's analyses are of no use now
    ++generation_;
    ++scansStarted_;
    cancelFlag_ = std::make_shared<CancelFlag>();
    setStatus(ScanStatus::scanning);
    setProgress(QStringLiteral("Scanning started…"));
    setScanPercent(0);
    setErrorMessage(QString());
    setScanRoot(path);
    scanStarted_ = QDateTime::currentDateTimeUtc();

    auto job = std::make_shared<ScanJob>(ScanJob{path, generation_, cancelFlag_});
    const auto excluded = BloatFilter::scanExcludes(filters_);
    DiskScanner::ScanOptions options;
    options.extraNames = excluded.names;
    options.extraSuffixes = excluded.suffixes;
    // User exclusions travel as path prefixes, and the filters' exclusions as names and suffixes.
    options.extraPrefixes = excludes_;
    options.sightings = job->sightings.get();
    auto post = post_;
    const std::int64_t generation = generation_;
    // Progress arrives on the worker thread. It is posted to the main thread and dropped there
    // once a newer scan or a cancel has moved generation_ on.
    options.progress = [this, post, generation](const std::string& text) {
        post->post([this, generation, text = toQString(text)] {
            if (generation_ == generation) setProgress(text);
        });
    };
    options.percent = [this, post, generation](double fraction) {
        post->post([this, generation, fraction] {
            if (generation_ == generation) setScanPercent(fraction);
        });
    };
    // The walk checks the job's own flag, not cancelFlag_, which a later scan replaces with a
    // fresh one.
    options.isCancelled = [flag = job->flag] { return flag->value(); };

    background(workers_, [this, job, options = std::move(options)]() -> std::function<void()> {
        // Walking, sharing and deriving all run on the worker; only the finished DerivedTree comes
        // back.
        auto tree = shareTree(DiskScanner::scan(job->root, options));
        auto derived =
            std::make_shared<SessionWork::DerivedTree>(SessionWork::derive(std::move(tree)));
        return [this, job, derived] { completeScan(job, std::move(*derived)); };
    });
}

void ScanSession::completeScan(const std::shared_ptr<ScanJob>& job,
                               SessionWork::DerivedTree derived) {
    // The result is dropped when a newer scan began, when cancel() ran, or when the job's flag was
    // set.
    if (generation_ != job->generation || job->flag->value()) return;
    const DiskNode& tree = *derived.tree;
    // A root with size 0 and no children is treated as nothing readable; any other tree is stored
    // and then published.
    if (tree.size != 0 || !tree.children.empty()) {
        // The stored files are written off the main thread, in order; the result is
        // published when they are done.
        const std::string folder = config_.supportDir;
        // Seconds since the epoch as a double: 1,700,000,000,123 ms gives 1700000000.123.
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        auto shared = std::make_shared<SessionWork::DerivedTree>(std::move(derived));
        // persist writes through the defaults on the store thread; applyScanResult later reads
        // back the recents it stored.
        DefaultsStore* defaults = &defaults_;
        background(storeQueue_,
                   [this, job, shared, folder, now, defaults]() -> std::function<void()> {
                       // Superseded before its turn came: store nothing of it.
                       if (job->flag->value()) return {};
                       auto persisted = std::make_shared<SessionWork::Persisted>(
                           SessionWork::persist(*shared, job->root, folder, now, *defaults));
                       return [this, job, shared, persisted] {
                           applyScanResult(job, std::move(*shared), std::move(*persisted));
                       };
                   });
        return;
    }
    const QString message = QStringLiteral("Nothing readable at ") + toQString(job->root) +
                            QStringLiteral(". Grant Full Disk Access or pick another folder.");
    // With no map on screen the scan ends in the error state. Otherwise the message is only
    // flashed.
    if (stack_.empty()) {
        setStatus(ScanStatus::error);
        setErrorMessage(message);
        return;
    }
    // The map stays; say why, and keep "Rescan" on the map's own root.
    setStatus(ScanStatus::complete);
    setScanRoot(mapRoot_);
    flash(message);
}

void ScanSession::applyScanResult(const std::shared_ptr<ScanJob>& job,
                                  SessionWork::DerivedTree derived,
                                  SessionWork::Persisted persisted) {
    // The recents were stored with the scan, so they are shown even when a newer scan or
    // a cancel while the files were written supersedes the rest.
    setRecents(defaults_.stringList("ostrel.recents").value_or(std::vector<std::string>{}));
    // Everything after the recents belongs to the scan on screen, so it waits for the generation
    // check.
    if (generation_ != job->generation) return;
    const NodePtr tree = derived.tree;
    setDeltas(std::move(persisted.deltas));
    setVolumes(std::move(persisted.volumes));
    // The focused node belongs to the map on screen; the focused-item commands must never
    // act on an item of an earlier map.
    setFocused(NodeRef());
    setStack({tree});
    mapRoot_ = job->root;
    setStatus(ScanStatus::complete);
    setProgress(QString());
    setScanPercent(1.0);
    ScanStats stats = derived.stats;
    // The duration is measured from scanPath until now, so it includes deriving and the store
    // writes. A scan started at 12:00:00.000 and applied at 12:00:03.500 gives 3.5.
    stats.duration =
        scanStarted_
            ? static_cast<double>(scanStarted_->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0
            : 0;
    scanStats_ = stats;
    emit scanStatsChanged();
    largestFound_ = std::move(derived.largest);
    largest_ = withheld_.without(largestFound_);
    emit largestChanged();
    emptyFoldersFound_ = std::move(derived.emptyFolders);
    emptyFolders_ = withheld_.without(emptyFoldersFound_);
    emit emptyFoldersChanged();
    history_ = std::move(persisted.history);
    emit historyChanged();
    refreshDisk();
    flash(QStringLiteral("Scan complete — ") + toQString(Format::bytes(tree->size)));
    services_.requestAttention();
    // The analyses start only once the map is published, on the same tree and with the sightings
    // gathered during the walk.
    startAnalyses(tree, job->root, job->sightings);
    emit scanApplied();
}

void ScanSession::startAnalyses(NodePtr tree, const std::string& root,
                                std::shared_ptr<const ScanSightings::Found> sightings) {
    // scanNumber is compared with scansStarted_ when the result returns. cancel() does not raise
    // scansStarted_, so a cancel alone does not drop these results.
    const std::int64_t scanNumber = scansStarted_;
    const std::string homeFolder = home();
    if (analysesFlag_) analysesFlag_->set();
    analysesFlag_ = std::make_shared<CancelFlag>();
    auto flag = analysesFlag_;
    auto starting = config_.analysesStarting;
    background(workers_,
               [this, tree, root, homeFolder, scanNumber, sightings, flag,
                starting]() -> std::function<void()> {
                   if (starting) starting();
                   auto result = std::make_shared<SessionWork::Analyses>(
                       SessionWork::analyse(*tree, root, homeFolder, sightings.get(),
                                            [&flag] { return flag->value(); }));
                   return [this, result, scanNumber] {
                       // A stopped run is counted even though its results are then thrown away.
                       if (result->stopped) ++analysesStopped_;
                       // Results of an older scan never replace those of a newer one.
                       if (result->stopped || scansStarted_ != scanNumber) return;
                       analysesFound_ = std::move(*result);
                       // Every list now comes from this scan, which no longer holds what
                       // was moved before it started.
                       const bool forgot = withheld_.forgetMovedBefore(scanNumber);
                       analyses_ = withheld_.without(analysesFound_);
                       emit duplicatesChanged();
                       emit analysesChanged();
                       if (forgot) {
                           republishLists();
                           emit withheldChanged();
                       }
                       emit analysesApplied();
                   };
               });
}

// Raising generation_ makes a late progress message and a finishing scan's result be ignored. A
// map already shown stays, with status complete.
void ScanSession::cancel() {
    if (cancelFlag_) cancelFlag_->set();
    ++generation_;
    setProgress(QString());
    setScanPercent(0);
    setErrorMessage(QString());
    setStatus(stack_.empty() ? ScanStatus::idle : ScanStatus::complete);
}

// ---------------------------------------------------------------- disk figures and messages

void ScanSession::refreshDisk() {
    disk_ = DiskSpace::usage();
    emit diskChanged();
    // trashCountChanged is sent only when the count actually differs from the last one read.
    const std::int64_t count = TrashContents::count(trashFolders());
    if (count != trashCount_) {
        trashCount_ = count;
        emit trashCountChanged();
    }
    DiskAlert::check(disk_.usedPercent, defaults_);
}

QString ScanSession::badgeText(double usedPercent) {
    return toQString(Format::fixed(usedPercent, 0)) + QLatin1Char('%');
}

// The timer clears the toast only if the toast still holds this message, so an older timer never
// cuts a newer message short.
void ScanSession::flash(const QString& message) {
    toast_ = message;
    emit toastChanged();
    QTimer::singleShot(config_.toastMs, this, [this, message] {
        if (toast_ && *toast_ == message) {
            toast_.reset();
            emit toastChanged();
        }
    });
}

// Volumes are tried in order, skipping "/" and any empty path. A path matches when it is the mount
// point or lies below it at a component boundary. With a mount at "/Volumes/Data",
// "/Volumes/Data/a" matches but "/Volumes/DataX" does not. A mount path ending in '/' matches any
// longer path that starts with it.
QString ScanSession::volumeNameFor(const std::string& path,
                                   const std::vector<VolumeMount>& volumes) {
    for (const VolumeMount& volume : volumes) {
        if (volume.path == "/" || volume.path.empty()) continue;
        const bool below = path.size() > volume.path.size() &&
                           path.compare(0, volume.path.size(), volume.path) == 0 &&
                           (volume.path.back() == '/' || path[volume.path.size()] == '/');
        if (path == volume.path || below) return toQString(volume.name);
    }
    return QStringLiteral("Macintosh HD");
}

// With no map on screen this gives "Macintosh HD". Otherwise the name follows the folder at the
// top of the stack.
QString ScanSession::currentVolumeName() const {
    const NodePtr folder = currentNode();
    return folder ? volumeNameFor(folder->path, volumes_) : QStringLiteral("Macintosh HD");
}

// currentVolumeNameChanged is sent only when the name actually changes.
void ScanSession::updateVolumeName() {
    const QString name = currentVolumeName();
    if (name == volumeName_) return;
    volumeName_ = name;
    emit currentVolumeNameChanged();
}
