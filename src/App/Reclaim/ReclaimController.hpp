// SPDX-License-Identifier: MIT
#pragma once

#include "App/Reclaim/ReclaimRows.hpp"
#include "App/Session/MainThreadPost.hpp"
#include "Engine/Reclaim/ReclaimSelection.hpp"
#include "Platform/Trash.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ScanSession;

// What a reclaim list is built with; empty fields take the application's own. The
// functions run on a worker thread.
struct ReclaimConfig {
    ScanSession* session = nullptr;                      // the shared session
    std::function<std::vector<ReclaimItem>()> probe;     // the catalogue under the user's
                                                         // folders (PlaceSize)
    std::function<std::vector<LargeOldFile>()> largeOld; // BigWinsEngine::largeOld(home)
    std::function<std::int64_t()> snapshots;             // BigWinsEngine::localSnapshotCount
    // Thins local snapshots and returns what the tool printed; this platform has none to
    // thin, so nothing runs and the text is empty.
    std::function<std::string()> thin;
};

// The state of one reclaim list: what can be won back (the catalogue's cache places, the
// build-artefact folders of the scan on the map, large idle files in the home folder,
// the scan's empty folders, local snapshots), the ticked candidates, the move of those to
// the Trash, emptying the Trash and thinning snapshots, and the two result banners. Each
// list view makes its own; nothing is stored.
//
// A path is counted and moved once: a candidate lying inside another counted candidate
// (a cache place inside a build-artefact folder, a large file inside a cache place) adds
// nothing to the totals, and the move takes the outermost ticked paths, which carry what
// lies inside them. Ticks are kept only for candidates still listed.
//
// Lives on the main thread; loads, moves and thinning run on the global thread pool and
// come back to it. Of overlapping loads the one started last counts, and a load started
// before a move or an emptying finished is dropped. Results for a controller that is gone
// are dropped, but one destroyed while its move runs waits for the move and leaves its
// batch in the session's `lastTrashed`.
class ReclaimController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ReclaimRows* rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalsChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY totalsChanged)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY pickedChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY pickedChanged)
    Q_PROPERTY(QString moveText READ moveText NOTIFY pickedChanged)
    Q_PROPERTY(QString lastFreed READ lastFreed NOTIFY lastFreedChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(qint64 snapshots READ snapshots NOTIFY listsChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    Q_PROPERTY(bool emptying READ emptying NOTIFY emptyingChanged)

public:
    explicit ReclaimController(QObject* parent = nullptr);
    explicit ReclaimController(ReclaimConfig config, QObject* parent = nullptr);
    ~ReclaimController() override;

    // Measures every candidate again; `loading` holds until a load is back. Also runs
    // whenever the session's scan root changes.
    Q_INVOKABLE void load();
    // The header's toggle: clears the ticks when there are any, else selectAll().
    Q_INVOKABLE void toggleSelection();
    // Ticks every candidate but the Trash: all cache places (those marked caution too),
    // build-artefact folders, large files and every empty folder of the session, also
    // those beyond the ones shown.
    Q_INVOKABLE void selectAll();
    // Ticks or unticks one listed candidate (by its row's key); the Trash and anything not
    // listed cannot be ticked.
    Q_INVOKABLE void setPicked(const QString& key, bool picked);
    // Moves the outermost ticked paths to the Trash, off the main thread. Those moved
    // become the session's `lastTrashed` and the success banner, failures the error
    // banner; both banners are this move's alone. Nothing moved keeps the earlier
    // `lastTrashed`. A folder listed only among the empty folders moves only when it is
    // still an empty folder just before its move; otherwise it counts as not moved.
    Q_INVOKABLE void trashSelected();
    // Empties the Trash for good through the session's one emptying (ScanSession::
    // emptyTrash); ask the user first. Says whether it worked when the run is back.
    Q_INVOKABLE void emptyTrash();
    // Thins local snapshots off the main thread, then shows what the tool said.
    Q_INVOKABLE void thinSnapshots();
    // The path on the map when the map holds it, else in the file manager.
    Q_INVOKABLE void showOnMap(const QString& key);
    Q_INVOKABLE void reveal(const QString& key);

    // ---- typed state (C++ callers and tests) ----
    const ReclaimLists& lists() const { return lists_; }
    const std::set<std::string>& picked() const { return picked_; }
    // What the move would take: the outermost ticked paths, ascending.
    std::vector<std::string> movePaths() const;

    ReclaimRows* rows() { return &rows_; }
    bool loading() const { return loading_; }
    qint64 totalBytes() const;
    QString titleText() const;
    int pickedCount() const { return static_cast<int>(picked_.size()); }
    qint64 selectedBytes() const;
    QString moveText() const;
    QString lastFreed() const { return lastFreed_; }
    QString error() const { return error_; }
    qint64 snapshots() const { return lists_.snapshots; }
    bool moving() const { return moving_; }
    bool emptying() const;

    // Waits (processing events) until no background work is pending. For tests.
    bool waitForIdle(int timeoutMs = 30000);
    int pendingJobs() const { return work_.pending(); }

signals:
    void loadingChanged();
    void totalsChanged();
    void pickedChanged();
    void lastFreedChanged();
    void errorChanged();
    void listsChanged();
    void movingChanged();
    void emptyingChanged();

private:
    void applyLoad(std::uint64_t number, ReclaimLists lists);
    // Leaves out what the session withholds: Mervane's own folders and what was moved to
    // the Trash since the map's scan.
    void dropWithheld();
    void afterMove(const std::vector<TrashedItem>& moved, std::size_t failed,
                   const std::vector<ReclaimSelection::Candidate>& sizes);
    // Any emptying of the Trash (this list's or the sidebar's) changes the Trash row.
    void trashEmptied(bool emptied);
    // Loads started until now no longer count; a fresh one starts.
    void reloadAfterChange();
    void setLoading(bool loading);
    void setPickedPaths(std::set<std::string> picked);
    void setLastFreed(const QString& text);
    void setError(const QString& text);
    void setMoving(bool moving);
    void rebuildRows();
    // Paths that can be ticked: every listed candidate but the Trash.
    std::set<std::string> pickable() const;
    // Every listed candidate with its size, in list order (cache places, build-artefact
    // folders, large files, all empty folders).
    std::vector<ReclaimSelection::Candidate> candidates() const;
    // The same without the empty folders: what the total counts.
    std::vector<ReclaimSelection::Candidate> measuredCandidates() const;

    ReclaimConfig config_;
    ScanSession& session_;
    BackgroundWork work_;
    std::uint64_t loadsStarted_ = 0;
    std::uint64_t loadShown_ = 0;             // the newest load applied
    std::uint64_t staleBefore_ = 0;           // loads up to this number started before a change
    std::optional<std::int64_t> emptyingFor_; // the Trash row's bytes when this list asked

    std::shared_future<Trash::MoveResult> moveResult_; // the move under way, if any

    ReclaimRows rows_;
    ReclaimLists lists_;
    std::set<std::string> picked_;
    bool loading_ = true;
    bool moving_ = false;
    QString lastFreed_;
    QString error_;
};
