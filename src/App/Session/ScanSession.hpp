// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/CancelFlag.hpp"
#include "App/Session/MainThreadPost.hpp"
#include "App/Session/NodeRef.hpp"
#include "App/Session/SessionTypes.hpp"
#include "App/Session/SessionWork.hpp"
#include "App/Session/WithheldPaths.hpp"
#include "Engine/Analyses/FolderWatch.hpp"
#include "Engine/Scan/BloatFilter.hpp"
#include "Engine/Store/DefaultsStore.hpp"
#include "Engine/Tree/Models.hpp"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class SessionServices;

// What a session is built with; the defaults of each field are the application's own.
struct SessionConfig {
    DefaultsStore* defaults = nullptr;   // the standard user defaults when null
    std::string supportDir;              // ScanStore::supportDir() when empty
    SessionServices* services = nullptr; // DesktopServices when null
    int toastMs = 2800;
    int watchIntervalMs = 20000;
    // The trash folders the Trash count and its emptying cover; every trash folder of the
    // user's (TrashFolders::all) when empty. Called on any thread.
    std::function<std::vector<std::string>()> trashFolders;
    // Tests: called on the worker thread as each run of the after-scan analyses starts.
    std::function<void()> analysesStarting;
};

// The application's one model object: scans, the map's tree and everything derived from
// it, navigation and selection, the cleanup queue, and the analyses the views show.
// Lives on the main thread; every property is read and written there. Long work runs on
// the session's thread pools and comes back through the main thread.
class ScanSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString pane READ pane WRITE setPane NOTIFY paneChanged)
    Q_PROPERTY(QString status READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double scanPercent READ scanPercent NOTIFY scanPercentChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QVariantList stack READ stackList NOTIFY stackChanged)
    Q_PROPERTY(QString vizMode READ vizModeText WRITE setVizModeText NOTIFY vizModeChanged)
    Q_PROPERTY(QVariantList filters READ filterList NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList queue READ queueList NOTIFY queueChanged)
    Q_PROPERTY(qint64 queueTotal READ queueTotal NOTIFY queueChanged)
    Q_PROPERTY(bool queueOpen READ queueOpen WRITE setQueueOpen NOTIFY queueOpenChanged)
    Q_PROPERTY(bool queueMinimized READ queueMinimized WRITE setQueueMinimized NOTIFY
                   queueMinimizedChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen WRITE setSearchOpen NOTIFY searchOpenChanged)
    Q_PROPERTY(QVariantMap disk READ diskMap NOTIFY diskChanged)
    Q_PROPERTY(qint64 trashCount READ trashCount NOTIFY trashCountChanged)
    Q_PROPERTY(QString scanRoot READ scanRootText NOTIFY scanRootChanged)
    // Cleared from QML with `= undefined` (the reset), since a gadget cannot be null.
    Q_PROPERTY(
        NodeRef menuNode READ menuNode WRITE setMenuNode RESET resetMenuNode NOTIFY menuNodeChanged)
    Q_PROPERTY(NodeRef criticalWarning READ criticalWarning WRITE setCriticalWarning RESET
                   resetCriticalWarning NOTIFY criticalWarningChanged)
    Q_PROPERTY(QStringList recents READ recentList NOTIFY recentsChanged)
    Q_PROPERTY(QVariantList volumes READ volumeList NOTIFY volumesChanged)
    Q_PROPERTY(QVariantList deltas READ deltaList NOTIFY deltasChanged)
    Q_PROPERTY(QStringList grewPaths READ grewPathList NOTIFY grewPathsChanged)
    Q_PROPERTY(QVariantList duplicates READ duplicateList NOTIFY duplicatesChanged)
    Q_PROPERTY(QVariant toast READ toastValue NOTIFY toastChanged)
    Q_PROPERTY(NodeRef focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QStringList selected READ selectedList NOTIFY selectedChanged)
    Q_PROPERTY(QVariantList selectedNodes READ selectedNodeList NOTIFY selectedChanged)
    Q_PROPERTY(bool heatmap READ heatmap WRITE setHeatmap NOTIFY heatmapChanged)
    Q_PROPERTY(QVariantList compareRows READ compareRowList NOTIFY compareRowsChanged)
    Q_PROPERTY(QString compareLeftName READ compareLeftName NOTIFY compareNamesChanged)
    Q_PROPERTY(QString compareRightName READ compareRightName NOTIFY compareNamesChanged)
    Q_PROPERTY(bool watching READ watching NOTIFY watchingChanged)
    Q_PROPERTY(QString watchPath READ watchPathText NOTIFY watchingChanged)
    Q_PROPERTY(QStringList pins READ pinList WRITE setPinList NOTIFY pinsChanged)
    Q_PROPERTY(QVariantList lastTrashed READ lastTrashedList NOTIFY lastTrashedChanged)
    Q_PROPERTY(QVariant scanStats READ scanStatsValue NOTIFY scanStatsChanged)
    Q_PROPERTY(QVariantList largest READ largestList NOTIFY largestChanged)
    Q_PROPERTY(QVariantList emptyFolders READ emptyFolderList NOTIFY emptyFoldersChanged)
    Q_PROPERTY(QStringList excludes READ excludeList NOTIFY excludesChanged)
    Q_PROPERTY(QVariantList deadLinks READ deadLinkList NOTIFY analysesChanged)
    Q_PROPERTY(QVariantList cloudItems READ cloudItemList NOTIFY analysesChanged)
    Q_PROPERTY(QVariantList cloneGroups READ cloneGroupList NOTIFY analysesChanged)
    Q_PROPERTY(QVariantList history READ historyList NOTIFY historyChanged)
    Q_PROPERTY(QVariantList safeItems READ safeItemList NOTIFY analysesChanged)
    Q_PROPERTY(bool aiOpen READ aiOpen WRITE setAiOpen NOTIFY aiOpenChanged)
    Q_PROPERTY(bool ocrOpen READ ocrOpen WRITE setOcrOpen NOTIFY ocrOpenChanged)
    // Derived.
    Q_PROPERTY(NodeRef current READ current NOTIFY stackChanged)
    Q_PROPERTY(QString currentVolumeName READ currentVolumeName NOTIFY currentVolumeNameChanged)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY diskChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    Q_PROPERTY(QString homePath READ homePath CONSTANT)
    // True from emptyTrash() until its result is back.
    Q_PROPERTY(bool emptyingTrash READ emptyingTrash NOTIFY emptyingTrashChanged)

public:
    // Not default-constructible on purpose: QML then takes the shared instance from
    // create() instead of making one of its own.
    explicit ScanSession(SessionConfig config, QObject* parent = nullptr);
    ~ScanSession() override;

    // The instance QML's ScanSession singleton hands out; the application sets it before
    // loading QML, otherwise one with the application's defaults is made on first use.
    static void setShared(ScanSession* session);
    static ScanSession* create(class QQmlEngine*, class QJSEngine*);

    // ---- operations (main thread) ----
    Q_INVOKABLE void scan(const QString& path);
    void scanPath(const std::string& path);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void refreshDisk();
    Q_INVOKABLE void flash(const QString& message);

    Q_INVOKABLE void open(const NodeRef& node);
    Q_INVOKABLE void expandPackage(const NodeRef& node);
    Q_INVOKABLE void back();
    Q_INVOKABLE void jump(int index);
    Q_INVOKABLE void focusPath(const QString& path);
    void focusPathBytes(const std::string& path);
    Q_INVOKABLE void selectNodes(const QVariantList& nodes, bool additive);
    void selectNodeList(const std::vector<NodePtr>& nodes, bool additive);
    Q_INVOKABLE void toggleSelect(const NodeRef& node);
    // Empties `selected` and `selectedNodes` (the map pane's "Clear").
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void selectAllCurrent();
    Q_INVOKABLE void copySelectedPaths();
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void openQuorMode(const QString& mode);
    Q_INVOKABLE void toggleFilter(const QString& id);
    Q_INVOKABLE void toggleSkip(const QString& id);
    Q_INVOKABLE void addExclude();
    Q_INVOKABLE void removeExclude(const QString& path);
    Q_INVOKABLE void togglePin(const QString& path);

    Q_INVOKABLE void addToQueue(const NodeRef& node);
    Q_INVOKABLE void removeFromQueue(const QString& path);
    Q_INVOKABLE void clearQueue();
    Q_INVOKABLE void queueSelected();
    Q_INVOKABLE void emptyQueue();
    Q_INVOKABLE void trashFocused();
    Q_INVOKABLE void undoTrash();
    Q_INVOKABLE void zipThenTrash(const QVariantList& nodes);
    void zipThenTrashNodes(const std::vector<NodePtr>& nodes);
    // Replaces the batch "Put Back Last Trash" restores, for moves made outside the session
    // (the reclaim list); its items leave the lists as noteMoved says.
    void setLastTrashed(std::vector<TrashedItem> items);
    // Items moved to the Trash leave every list drawn from the map (and the reclaim list)
    // until a scan started after the move is shown, or until they are put back.
    void noteMoved(const std::vector<TrashedItem>& items);
    // What the lists leave out: Mervane's own folders (this session's support folder among
    // them) and what was moved to the Trash since the map's scan.
    const WithheldPaths& withheld() const { return withheld_; }

    Q_INVOKABLE void compareWithFolder();
    Q_INVOKABLE void startWatch();
    Q_INVOKABLE void stopWatch();
    Q_INVOKABLE void pollWatch();
    Q_INVOKABLE void exportJSON();
    // Removes everything in the trash folders on a worker, unless an emptying already
    // runs; afterwards the disk figures are read again, `lastTrashed` (nothing of which
    // can be put back any more) is emptied, and a failure is said in a message.
    Q_INVOKABLE void emptyTrash();

    // How a folder row names a path: "Macintosh HD" for "/", "Home" for exactly the home
    // folder, otherwise its last component.
    Q_INVOKABLE QString displayName(const QString& path) const;

    // ---- typed state (C++ callers and tests) ----
    MainPane paneValue() const { return pane_; }
    ScanStatus status() const { return status_; }
    VizMode vizMode() const { return vizMode_; }
    const std::vector<NodePtr>& stack() const { return stack_; }
    NodePtr currentNode() const { return stack_.empty() ? nullptr : stack_.back(); }
    const std::vector<BloatFilter>& filters() const { return filters_; }
    const std::vector<NodePtr>& queueNodes() const { return queue_; }
    const DiskUsage& disk() const { return disk_; }
    const std::string& scanRoot() const { return scanRoot_; }
    // The root of the map on screen (the scan that made it), which tile colours test
    // paths below.
    const std::string& mapRoot() const { return mapRoot_; }
    const std::vector<std::string>& recents() const { return recents_; }
    const std::vector<std::string>& pins() const { return pins_; }
    const std::vector<std::string>& excludes() const { return excludes_; }
    const std::vector<VolumeMount>& volumes() const { return volumes_; }
    const std::vector<ScanDelta>& deltaRecords() const { return deltas_; }
    const std::set<std::string>& grewPaths() const { return grewPaths_; }
    const std::optional<QString>& toast() const { return toast_; }
    NodePtr focusedNode() const { return focused_; }
    const std::set<std::string>& selectedPaths() const { return selected_; }
    const std::vector<NodePtr>& selection() const { return selectedNodes_; }
    const std::vector<TrashedItem>& lastTrashedItems() const { return lastTrashed_; }
    const std::optional<ScanStats>& stats() const { return scanStats_; }
    const std::vector<NodePtr>& largestNodes() const { return largest_; }
    const std::vector<NodePtr>& emptyFolderNodes() const { return emptyFolders_; }
    const std::vector<HistoryPoint>& historyPoints() const { return history_; }
    const SessionWork::Analyses& analyses() const { return analyses_; }
    // Runs of the after-scan analyses stopped part-way because a newer scan started.
    int analysesStopped() const { return analysesStopped_; }
    const std::vector<FolderCompareRow>& compareRowRecords() const { return compareRows_; }
    const std::string& watchPath() const { return watchPath_; }
    NodePtr criticalWarningNode() const { return criticalWarning_; }
    NodePtr menuNodePtr() const { return menuNode_; }
    // The desktop services the session was built with; the file actions share them.
    SessionServices& services() const { return services_; }
    std::int64_t generation() const { return generation_; }
    bool hasWatchTimer() const { return watchTimer_ != nullptr; }
    const std::optional<FolderSnapshot>& watchBaseline() const { return watchBaseline_; }

    // ---- property accessors for QML ----
    QString pane() const;
    void setPane(const QString& pane);
    void setPaneValue(MainPane pane);
    QString statusText() const;
    QString progress() const { return progress_; }
    double scanPercent() const { return scanPercent_; }
    QString errorMessage() const { return errorMessage_; }
    QVariantList stackList() const { return NodeRef::list(stack_); }
    QString vizModeText() const;
    void setVizModeText(const QString& mode);
    void setVizMode(VizMode mode);
    QVariantList filterList() const;
    QVariantList queueList() const { return NodeRef::list(queue_); }
    // The bytes of everything queued, as the queued nodes recorded them.
    qint64 queueTotal() const;
    bool queueOpen() const { return queueOpen_; }
    void setQueueOpen(bool open);
    bool queueMinimized() const { return queueMinimized_; }
    void setQueueMinimized(bool minimized);
    bool searchOpen() const { return searchOpen_; }
    void setSearchOpen(bool open);
    QVariantMap diskMap() const;
    qint64 trashCount() const { return trashCount_; }
    QString scanRootText() const;
    NodeRef menuNode() const { return NodeRef(menuNode_); }
    void setMenuNode(const NodeRef& node);
    void resetMenuNode() { setMenuNode(NodeRef()); }
    NodeRef criticalWarning() const { return NodeRef(criticalWarning_); }
    void setCriticalWarning(const NodeRef& node);
    void resetCriticalWarning() { setCriticalWarning(NodeRef()); }
    QStringList recentList() const;
    QVariantList volumeList() const;
    QVariantList deltaList() const;
    QStringList grewPathList() const;
    QVariantList duplicateList() const;
    QVariant toastValue() const { return toast_ ? QVariant(*toast_) : QVariant(); }
    NodeRef focused() const { return NodeRef(focused_); }
    void setFocused(const NodeRef& node);
    QStringList selectedList() const;
    QVariantList selectedNodeList() const { return NodeRef::list(selectedNodes_); }
    bool heatmap() const { return heatmap_; }
    void setHeatmap(bool on);
    QVariantList compareRowList() const;
    QString compareLeftName() const { return compareLeftName_; }
    QString compareRightName() const { return compareRightName_; }
    bool watching() const { return !watchPath_.empty(); }
    QString watchPathText() const;
    QStringList pinList() const;
    void setPinList(const QStringList& pins);
    QVariantList lastTrashedList() const;
    QVariant scanStatsValue() const;
    QVariantList largestList() const { return NodeRef::list(largest_); }
    QVariantList emptyFolderList() const { return NodeRef::list(emptyFolders_); }
    QStringList excludeList() const;
    QVariantList deadLinkList() const;
    QVariantList cloudItemList() const;
    QVariantList cloneGroupList() const;
    QVariantList historyList() const;
    QVariantList safeItemList() const;
    bool aiOpen() const { return aiOpen_; }
    void setAiOpen(bool open);
    bool ocrOpen() const { return ocrOpen_; }
    void setOcrOpen(bool open);
    NodeRef current() const { return NodeRef(currentNode()); }
    QString currentVolumeName() const;
    // The name of the first volume other than "/" that holds `path` (its mount point or
    // below it); "Macintosh HD" when none does.
    static QString volumeNameFor(const std::string& path, const std::vector<VolumeMount>& volumes);
    QString badgeLabel() const { return badgeText(disk_.usedPercent); }
    // The Dock badge's text: the used percentage rounded to a whole number, then "%".
    static QString badgeText(double usedPercent);
    // The one message shown at start when the stored defaults could not be used.
    static QString loadProblemMessage(const DefaultsStore::LoadProblem& problem);
    bool restoring() const { return restoring_; }
    QString homePath() const;
    bool emptyingTrash() const { return emptyingTrash_; }

    // Waits (processing events) until no background work of the session is pending.
    // For tests and benchmarks.
    bool waitForIdle(int timeoutMs = 30000);

signals:
    void paneChanged();
    void statusChanged();
    void progressChanged();
    void scanPercentChanged();
    void errorMessageChanged();
    void stackChanged();
    void vizModeChanged();
    void filtersChanged();
    void queueChanged();
    void queueOpenChanged();
    void queueMinimizedChanged();
    void searchOpenChanged();
    void diskChanged();
    void trashCountChanged();
    void scanRootChanged();
    void menuNodeChanged();
    void criticalWarningChanged();
    void recentsChanged();
    void volumesChanged();
    void deltasChanged();
    void grewPathsChanged();
    void duplicatesChanged();
    void toastChanged();
    void focusedChanged();
    void selectedChanged();
    void heatmapChanged();
    void compareRowsChanged();
    void compareNamesChanged();
    void watchingChanged();
    void pinsChanged();
    void lastTrashedChanged();
    void scanStatsChanged();
    void largestChanged();
    void emptyFoldersChanged();
    void excludesChanged();
    void analysesChanged();
    void historyChanged();
    void aiOpenChanged();
    void ocrOpenChanged();
    void currentVolumeNameChanged();
    void restoringChanged();
    void emptyingTrashChanged();
    // An emptying of the Trash has finished and the session is up to date; `emptied` is
    // false when something stayed in the Trash.
    void trashEmptied(bool emptied);
    // A completed scan has been published (after its stored files were written).
    void scanApplied();
    // The after-scan analyses of the current scan have been published.
    void analysesApplied();
    // The paths the lists leave out have changed (a move, a put-back, a newer scan).
    void withheldChanged();
    // "Put Back Last Trash" has brought items back.
    void trashPutBack();

private:
    // Puts the published state where a view test needs it; tests only.
    friend class SessionTestSeam;
    struct ScanJob;
    void restoreLastMap();
    void applyRestored(SessionWork::Restored restored);
    void completeScan(const std::shared_ptr<ScanJob>& job, SessionWork::DerivedTree derived);
    void applyScanResult(const std::shared_ptr<ScanJob>& job, SessionWork::DerivedTree derived,
                         SessionWork::Persisted persisted);
    void startAnalyses(NodePtr tree, const std::string& root,
                       std::shared_ptr<const ScanSightings::Found> sightings);
    void setStatus(ScanStatus status);
    void setProgress(const QString& text);
    void setScanPercent(double value);
    void setErrorMessage(const QString& text);
    void setStack(std::vector<NodePtr> stack);
    void setScanRoot(const std::string& root);
    void setDeltas(std::vector<ScanDelta> deltas);
    void setVolumes(std::vector<VolumeMount> volumes);
    void setRecents(std::vector<std::string> recents);
    void setExcludesAndStore(std::vector<std::string> excludes);
    // Inverts one switch of the filter with that id and stores all filters; nothing for an
    // unknown id.
    void flipFilter(const QString& id, bool BloatFilter::*flag);
    void storeFilters();
    void removeQueued(const std::set<std::string>& paths);
    // The published lists again from what was found, without what is withheld; a signal
    // for each list that changed.
    void republishLists();
    void publishDeltas();
    void replaceLastTrashed(std::vector<TrashedItem> items);
    void updateVolumeName();
    // Runs `compute` on `pool`; the function it returns then runs on the main thread.
    // `compute` must not touch the session.
    void background(QThreadPool& pool, std::function<std::function<void()>()> compute);
    std::string home() const;
    std::vector<std::string> trashFolders() const;

    SessionConfig config_;
    DefaultsStore& defaults_;
    SessionServices& services_;
    std::shared_ptr<MainThreadPost> post_;
    QThreadPool workers_;    // scans, comparisons, package rescans, zips, analyses
    QThreadPool storeQueue_; // writes of the stored files, one at a time, in order
    int pending_ = 0;        // background jobs not yet back on the main thread

    // Published state, in the order the views know it.
    MainPane pane_ = MainPane::map;
    ScanStatus status_ = ScanStatus::idle;
    QString progress_;
    double scanPercent_ = 0;
    QString errorMessage_;
    std::vector<NodePtr> stack_;
    VizMode vizMode_ = VizMode::treemap;
    std::vector<BloatFilter> filters_;
    std::vector<NodePtr> queue_;
    bool queueOpen_ = false;
    bool queueMinimized_ = false;
    bool searchOpen_ = false;
    DiskUsage disk_;
    std::int64_t trashCount_ = 0;
    std::string scanRoot_;
    NodePtr menuNode_;
    NodePtr criticalWarning_;
    std::vector<std::string> recents_;
    std::vector<VolumeMount> volumes_;
    std::vector<ScanDelta> deltas_;
    std::set<std::string> grewPaths_;
    std::optional<QString> toast_;
    NodePtr focused_;
    std::set<std::string> selected_;
    std::vector<NodePtr> selectedNodes_;
    bool heatmap_ = false;
    std::vector<FolderCompareRow> compareRows_;
    QString compareLeftName_;
    QString compareRightName_;
    std::string watchPath_;
    std::vector<std::string> pins_;
    std::vector<TrashedItem> lastTrashed_;
    std::optional<ScanStats> scanStats_;
    std::vector<NodePtr> largest_;
    std::vector<NodePtr> emptyFolders_;
    std::vector<std::string> excludes_;
    SessionWork::Analyses analyses_;
    // The lists as found; the published ones above leave out what withheld_ holds.
    std::vector<NodePtr> largestFound_;
    std::vector<NodePtr> emptyFoldersFound_;
    std::vector<ScanDelta> deltasFound_;
    SessionWork::Analyses analysesFound_;
    WithheldPaths withheld_;
    std::vector<HistoryPoint> history_;
    bool aiOpen_ = false;
    bool ocrOpen_ = false;
    bool restoring_ = false;
    bool emptyingTrash_ = false;
    QString volumeName_;

    // Plain state.
    std::int64_t generation_ = 0;
    std::int64_t scansStarted_ = 0; // scans begun; after-scan results carry it
    std::shared_ptr<CancelFlag> cancelFlag_;
    std::shared_ptr<CancelFlag> analysesFlag_; // the last run of the after-scan analyses
    int analysesStopped_ = 0;
    QTimer* watchTimer_ = nullptr;
    std::optional<FolderSnapshot> watchBaseline_;
    std::optional<QDateTime> scanStarted_;
    std::string mapRoot_;             // the root text of the map on screen
    std::int64_t stackVersion_ = 0;   // grows whenever the stack changes
    std::int64_t compareVersion_ = 0; // grows with every comparison started
};
