// SPDX-License-Identifier: MIT
#include "App/Reclaim/ReclaimController.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Session/SessionServices.hpp"
#include "Engine/Reclaim/PlaceSize.hpp"
#include "Engine/Reclaim/ReclaimEngine.hpp"
#include "Engine/Scan/DirReader.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/Tree/Format.hpp"
#include "Platform/Trash.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Cap, in grapheme clusters, on the message thinSnapshots shows from the thin hook.
constexpr int kThinMessageCharacters = 180;

// Fills only the hooks left empty, so a test can replace any one of them alone. The default thin
// returns an empty string, which thinSnapshots turns into its stock message.
ReclaimConfig withDefaults(ReclaimConfig config) {
    if (!config.session) config.session = ScanSession::create(nullptr, nullptr);
    if (!config.probe)
        config.probe = [] {
            return ReclaimEngine::probe(ReclaimPlaces::user(), [](const std::string& path) {
                return PlaceSize::allocatedBytes(path);
            });
        };
    if (!config.largeOld)
        config.largeOld = [] { return BigWinsEngine::largeOld(UserDirs::home()); };
    if (!config.snapshots) config.snapshots = [] { return BigWinsEngine::localSnapshotCount(); };
    if (!config.thin) config.thin = [] { return std::string(); };
    return config;
}

QString bytesText(std::int64_t bytes) {
    return toQString(Format::bytes(bytes));
}

// Whether `path` is a folder (not a link to one) that holds nothing. Anything that cannot
// be read counts as not empty.
bool isEmptyFolder(const std::string& path) {
    // An open failure, whether missing, not a folder or not permitted, counts as not empty.
    const int fd = DirReader::openAt(AT_FDCWD, path.c_str());
    if (fd < 0) return false;
    std::vector<char> buffer(DirReader::kBatchBytes);
    bool empty = true;
    while (empty) {
        // 0 means the listing ended with nothing seen. A negative result is a read error and
        // counts as not empty. The first entry seen ends the loop.
        const long bytes = DirReader::readBatch(fd, buffer.data(), buffer.size());
        if (bytes <= 0) {
            empty = bytes == 0;
            break;
        }
        DirReader::forEachEntry(buffer.data(), bytes,
                                [&](const DirReader::Entry&) { empty = false; });
    }
    ::close(fd);
    return empty;
}

// Moves `paths` in order; one of `mustBeEmpty` only while it is still an empty folder,
// checked just before its move, since it was listed for having nothing in it.
Trash::MoveResult moveEach(const std::vector<std::string>& paths,
                           const std::set<std::string>& mustBeEmpty) {
    Trash::MoveResult result;
    // A path that fails its emptiness check or its move goes to errors. The rest are recorded, in
    // order, with where they went.
    for (const std::string& path : paths) {
        std::optional<TrashedItem> item;
        if (!mustBeEmpty.count(path) || isEmptyFolder(path)) item = Trash::moveRecording(path);
        if (item)
            result.items.push_back(std::move(*item));
        else
            result.errors.push_back(path);
    }
    return result;
}

// The first `count` characters as a reader counts them (whole grapheme clusters).
QString firstCharacters(const QString& text, int count) {
    // A text of fewer than count clusters comes back whole. Otherwise it is cut at the boundary
    // after the count-th cluster, so no cluster is split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count && finder.toNextBoundary() != -1)
        ++seen;
    return seen < count ? text : text.left(finder.position());
}

} // namespace

ReclaimController::ReclaimController(QObject* parent)
    : ReclaimController(ReclaimConfig{}, parent) {}

ReclaimController::ReclaimController(ReclaimConfig config, QObject* parent)
    : QObject(parent)
    , config_(withDefaults(std::move(config)))
    , session_(*config_.session)
    , work_(this) {
    // A new scan root reloads every list. A change of empty folders only re-filters the picks and
    // rebuilds the rows, with no reload.
    connect(&session_, &ScanSession::scanRootChanged, this, &ReclaimController::load);
    connect(&session_, &ScanSession::emptyFoldersChanged, this, [this] {
        setPickedPaths(picked_);
        rebuildRows();
    });
    connect(&session_, &ScanSession::emptyingTrashChanged, this,
            &ReclaimController::emptyingChanged);
    connect(&session_, &ScanSession::trashEmptied, this, &ReclaimController::trashEmptied);
    // Withheld paths leave the lists already shown without a new load.
    connect(&session_, &ScanSession::withheldChanged, this, &ReclaimController::dropWithheld);
    // What came back is listed again only once measured again.
    connect(&session_, &ScanSession::trashPutBack, this, &ReclaimController::reloadAfterChange);
    // Rows are built at once from the empty lists and the session's empty folders, before any load
    // has run.
    rebuildRows();
}

ReclaimController::~ReclaimController() {
    work_.close();
    disconnect(&session_, nullptr, this, nullptr); // the record below must not call back
    // A list closed while its move runs still leaves that batch to put back.
    if (moveResult_.valid()) {
        const std::vector<TrashedItem>& moved = moveResult_.get().items;
        if (!moved.empty()) session_.setLastTrashed(moved);
    }
}

bool ReclaimController::waitForIdle(int timeoutMs) {
    // Idle also requires the session not to be emptying the Trash.
    return work_.waitForIdle(timeoutMs, [this] { return session_.emptyingTrash(); });
}

// ---------------------------------------------------------------- loading

void ReclaimController::load() {
    setLoading(true);
    // Numbers rise with each load. The worker gathers all four lists, and the function it returns
    // hands them to applyLoad with this number.
    const std::uint64_t number = ++loadsStarted_;
    // The root of the scan on the map, not the folder on screen.
    NodePtr root = session_.stack().empty() ? nullptr : session_.stack().front();
    // The config is copied into the job, so the hooks run on that copy.
    work_.run([this, config = config_, root = std::move(root), number]() -> std::function<void()> {
        auto lists = std::make_shared<ReclaimLists>();
        lists->probes = config.probe();
        if (root) lists->treeWins = BigWinsEngine::findTreeWins(*root);
        lists->largeOld = config.largeOld();
        lists->snapshots = config.snapshots();
        return [this, lists, number] { applyLoad(number, std::move(*lists)); };
    });
}

void ReclaimController::applyLoad(std::uint64_t number, ReclaimLists lists) {
    // An older load would bring back what a newer one, a move or an emptying took away.
    if (number < loadShown_ || number <= staleBefore_) return;
    loadShown_ = number;
    lists_ = std::move(lists);
    // dropWithheld also re-filters the picks and emits listsChanged and totalsChanged, so
    // applyLoad relies on it for notice.
    dropWithheld();
    setLoading(false);
}

void ReclaimController::dropWithheld() {
    const WithheldPaths& withheld = session_.withheld();
    lists_.probes = withheld.without(lists_.probes);
    lists_.treeWins = withheld.without(lists_.treeWins);
    lists_.largeOld = withheld.without(lists_.largeOld);
    setPickedPaths(picked_);
    rebuildRows();
    emit listsChanged();
    emit totalsChanged();
}

void ReclaimController::reloadAfterChange() {
    // Marks every load started so far as stale, then starts a fresh one.
    staleBefore_ = loadsStarted_;
    load();
}

void ReclaimController::rebuildRows() {
    rows_.setRows(ReclaimRows::build(lists_, session_.emptyFolderNodes()), picked_);
}

// ---------------------------------------------------------------- totals and picks

std::vector<ReclaimSelection::Candidate> ReclaimController::measuredCandidates() const {
    std::vector<ReclaimSelection::Candidate> measured;
    for (const ReclaimItem& item : lists_.probes)
        measured.push_back({item.path, item.bytes});
    for (const TreeWin& win : lists_.treeWins)
        measured.push_back({win.path, win.bytes});
    for (const LargeOldFile& file : lists_.largeOld)
        measured.push_back({file.path, file.bytes});
    return measured;
}

std::vector<ReclaimSelection::Candidate> ReclaimController::candidates() const {
    std::vector<ReclaimSelection::Candidate> all = measuredCandidates();
    // Empty folders are candidates, sized by their nodes, but they do not count toward totalBytes.
    for (const NodePtr& folder : session_.emptyFolderNodes())
        all.push_back({folder->path, folder->size});
    return all;
}

std::set<std::string> ReclaimController::pickable() const {
    std::set<std::string> paths;
    // A probe item that is a Trash action cannot be picked; the Trash is emptied through
    // emptyTrash instead.
    for (const ReclaimItem& item : lists_.probes)
        if (!ReclaimEngine::isTrashAction(item.id)) paths.insert(item.path);
    for (const TreeWin& win : lists_.treeWins)
        paths.insert(win.path);
    for (const LargeOldFile& file : lists_.largeOld)
        paths.insert(file.path);
    for (const NodePtr& folder : session_.emptyFolderNodes())
        paths.insert(folder->path);
    return paths;
}

qint64 ReclaimController::totalBytes() const {
    return ReclaimSelection::countedBytes(measuredCandidates());
}

qint64 ReclaimController::selectedBytes() const {
    std::vector<ReclaimSelection::Candidate> chosen;
    // Only picked candidates count; a pick that matches no candidate adds nothing.
    for (ReclaimSelection::Candidate& candidate : candidates())
        if (picked_.count(candidate.path)) chosen.push_back(std::move(candidate));
    return ReclaimSelection::countedBytes(chosen);
}

std::vector<std::string> ReclaimController::movePaths() const {
    return ReclaimSelection::outermost(picked_);
}

QString ReclaimController::titleText() const {
    return QStringLiteral("Up to ~") + bytesText(totalBytes()) + QStringLiteral(" reclaimable");
}

QString ReclaimController::moveText() const {
    return QStringLiteral("Move ") + QString::number(movePaths().size()) +
           QStringLiteral(" to Trash · ") + bytesText(selectedBytes());
}

void ReclaimController::setPickedPaths(std::set<std::string> picked) {
    // Any pick outside pickable() is dropped, so an unknown key changes nothing. Rows and
    // pickedChanged are updated only when the set really changes.
    const std::set<std::string> allowed = pickable();
    std::erase_if(picked, [&](const std::string& path) { return !allowed.count(path); });
    if (picked == picked_) return;
    picked_ = std::move(picked);
    rows_.setPicked(picked_);
    emit pickedChanged();
}

void ReclaimController::toggleSelection() {
    // With any pick, clears them all; with none, picks everything pickable.
    if (!picked_.empty())
        setPickedPaths({});
    else
        selectAll();
}

void ReclaimController::selectAll() {
    setPickedPaths(pickable());
}

void ReclaimController::setPicked(const QString& key, bool picked) {
    std::set<std::string> next = picked_;
    if (picked)
        next.insert(ReclaimRows::pathOf(key));
    else
        next.erase(ReclaimRows::pathOf(key));
    setPickedPaths(std::move(next));
}

// ---------------------------------------------------------------- moves to the Trash

void ReclaimController::trashSelected() {
    // One move at a time, and only with something picked.
    if (moving_ || picked_.empty()) return;
    const std::vector<std::string> paths = movePaths();
    std::vector<ReclaimSelection::Candidate> sizes;
    // binary_search needs paths in sorted order, which movePaths must keep.
    for (ReclaimSelection::Candidate& candidate : candidates())
        if (std::binary_search(paths.begin(), paths.end(), candidate.path))
            sizes.push_back(std::move(candidate));
    // A folder listed only as empty moves only while it still is.
    std::set<std::string> mustBeEmpty;
    for (const NodePtr& folder : session_.emptyFolderNodes())
        if (std::binary_search(paths.begin(), paths.end(), folder->path))
            mustBeEmpty.insert(folder->path);
    // A path that is also a measured item moves without the emptiness check.
    for (const ReclaimSelection::Candidate& other : measuredCandidates())
        mustBeEmpty.erase(other.path);
    // Picks are cleared before the move starts, so nothing shows as selected while it runs.
    setPickedPaths({});
    setMoving(true);
    auto move = std::make_shared<std::packaged_task<Trash::MoveResult()>>(
        [paths, mustBeEmpty] { return moveEach(paths, mustBeEmpty); });
    // The shared future is also kept in moveResult_, so the destructor can still record the batch
    // if this object goes first.
    moveResult_ = move->get_future().share();
    work_.run([this, move, result = moveResult_, sizes]() -> std::function<void()> {
        (*move)();
        return [this, result, sizes] {
            // Cleared before afterMove, so the destructor cannot record the same batch a second
            // time.
            moveResult_ = {};
            afterMove(result.get().items, result.get().errors.size(), sizes);
        };
    });
}

void ReclaimController::afterMove(const std::vector<TrashedItem>& moved, std::size_t failed,
                                  const std::vector<ReclaimSelection::Candidate>& sizes) {
    setMoving(false);
    // Each move replaces both banners, so no earlier result reads as this one's. Nothing
    // moved leaves the earlier batch to put back.
    setLastFreed({});
    setError({});
    if (!moved.empty()) {
        session_.setLastTrashed(moved);
        std::set<std::string> originals;
        for (const TrashedItem& item : moved)
            originals.insert(item.original);
        std::vector<ReclaimSelection::Candidate> freed;
        // Freed bytes count only the candidates that actually moved. Of three paths with one
        // failing, the banner counts two.
        for (const ReclaimSelection::Candidate& candidate : sizes)
            if (originals.count(candidate.path)) freed.push_back(candidate);
        setLastFreed(QStringLiteral("Moved ") + QString::number(moved.size()) +
                     QStringLiteral(" item(s) to Trash — freed ~") +
                     bytesText(ReclaimSelection::countedBytes(freed)) + QStringLiteral("."));
    }
    if (failed > 0)
        setError(QString::number(failed) + QStringLiteral(" item(s) couldn't be moved to Trash."));
    session_.refreshDisk();
    // Reloading with earlier loads marked stale keeps a load started before the move from listing
    // moved items again.
    reloadAfterChange();
}

// ---------------------------------------------------------------- Trash and snapshots

bool ReclaimController::emptying() const {
    return session_.emptyingTrash();
}

void ReclaimController::emptyTrash() {
    if (session_.emptyingTrash()) return;
    std::int64_t trashBytes = 0;
    // The size comes from the current probes; the last Trash-action item wins, and 0 when none is
    // listed.
    for (const ReclaimItem& item : lists_.probes)
        if (ReclaimEngine::isTrashAction(item.id)) trashBytes = item.bytes;
    // A set emptyingFor_ marks this emptying as this controller's own, so trashEmptied writes a
    // banner only then. An emptying started elsewhere only reloads.
    emptyingFor_ = trashBytes;
    session_.emptyTrash();
}

void ReclaimController::trashEmptied(bool emptied) {
    if (emptyingFor_) {
        if (emptied)
            setLastFreed(QStringLiteral("Emptied Trash — freed ~") + bytesText(*emptyingFor_) +
                         QStringLiteral("."));
        else
            setError(QStringLiteral("The Trash couldn't be emptied completely."));
        emptyingFor_.reset();
    }
    reloadAfterChange();
}

void ReclaimController::thinSnapshots() {
    work_.run([this, thin = config_.thin]() -> std::function<void()> {
        // The hook's text is capped at kThinMessageCharacters when shown. The plain load() that
        // follows does not mark earlier loads stale.
        auto said = std::make_shared<QString>(toQString(thin()));
        return [this, said] {
            setLastFreed(said->isEmpty()
                             ? QStringLiteral("Asked macOS to thin local snapshots (up to 20 GB).")
                             : firstCharacters(*said, kThinMessageCharacters));
            load();
        };
    });
}

// ---------------------------------------------------------------- rows

void ReclaimController::showOnMap(const QString& key) {
    const std::string path = ReclaimRows::pathOf(key);
    // A key that yields no path is ignored.
    if (!path.empty()) session_.focusPathBytes(path);
}

void ReclaimController::reveal(const QString& key) {
    const std::string path = ReclaimRows::pathOf(key);
    if (!path.empty()) session_.services().reveal(path);
}

// ---------------------------------------------------------------- setters

void ReclaimController::setLoading(bool loading) {
    // loading and moving notify only on a change. setLastFreed and setError always emit, even for
    // the same text.
    if (loading == loading_) return;
    loading_ = loading;
    emit loadingChanged();
}

void ReclaimController::setLastFreed(const QString& text) {
    lastFreed_ = text;
    emit lastFreedChanged();
}

void ReclaimController::setError(const QString& text) {
    error_ = text;
    emit errorChanged();
}

void ReclaimController::setMoving(bool moving) {
    if (moving == moving_) return;
    moving_ = moving;
    emit movingChanged();
}
