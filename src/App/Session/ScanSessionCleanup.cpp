// SPDX-License-Identifier: MIT
// The cleanup queue, moves to the Trash and their undo, and zip-then-trash.
#include "App/Session/ScanSession.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/SessionServices.hpp"
#include "Engine/Analyses/ZipEngine.hpp"
#include "Engine/System/CriticalPaths.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Platform/Trash.hpp"
#include "Platform/TrashContents.hpp"
#include "Platform/TrashFolders.hpp"

#include <sys/stat.h>

namespace {

// Chooses singular only for exactly one, so 1 gives "1 item" while 0 and 3 give "0 items" and "3
// items".
QString itemsText(std::size_t count) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// Why zip-then-trash stopped before moving anything.
QString zipFailureText(const ZipEngine::Result& result) {
    // Each known outcome names what blocked the archive and ends by saying nothing was moved; any
    // other outcome falls to the bare default text with no detail.
    const QString prefix = QStringLiteral("Could not create zip: ");
    const QString nothingMoved = QStringLiteral(". Nothing was moved to Trash.");
    switch (result.outcome) {
    case ZipEngine::Outcome::leftOut:
        // Only the last component of the detail path is shown here, while the unreadable case
        // shows the whole detail as given.
        return prefix + toQString(PathResolve::lastComponent(result.detail)) +
               QStringLiteral(" is in a linked folder the archive cannot hold") + nothingMoved;
    case ZipEngine::Outcome::unreadable:
        return prefix + toQString(result.detail) + QStringLiteral(" cannot be read") + nothingMoved;
    case ZipEngine::Outcome::incomplete:
        if (result.detail.empty())
            return prefix + QStringLiteral("the archive does not match the items") + nothingMoved;
        return prefix + QStringLiteral("the archive lacks ") + toQString(result.detail) +
               nothingMoved;
    default:
        return QStringLiteral("Could not create zip");
    }
}

} // namespace

namespace {

// Queued nodes keep what the panel and the moves need, not the subtree below them, so
// a queued folder does not hold an old scan's tree in memory.
NodePtr shallowCopy(const DiskNode& node) {
    // The children list is passed empty, and name, path, size, kind and mtime are kept, which is
    // all the queue total and the moves read.
    return std::make_shared<const DiskNode>(
        DiskNode{node.name, node.path, node.size, node.isDir, node.kind, {}, node.mtime});
}

// Keeps the queue's order, so moves run in the order items were queued.
std::vector<std::string> pathsOf(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> paths;
    paths.reserve(nodes.size());
    for (const NodePtr& node : nodes)
        paths.push_back(node->path);
    return paths;
}

} // namespace

// Sums stored sizes of the shallow copies; addToQueue rejects repeated paths, so no path is
// counted twice.
qint64 ScanSession::queueTotal() const {
    qint64 total = 0;
    for (const NodePtr& node : queue_)
        total += node->size;
    return total;
}

void ScanSession::addToQueue(const NodeRef& ref) {
    // Invalid references and remainder entries are never queued, since a remainder names no single
    // item that could be moved.
    if (!ref.isValid() || isRemainder(*ref.ptr())) return;
    // Matching by path rather than by pointer means the same item from a newer scan is still
    // recognised as already queued.
    for (const NodePtr& queued : queue_)
        if (queued->path == ref->path) return;
    queue_.push_back(shallowCopy(*ref.ptr()));
    emit queueChanged();
    // The panel is opened and restored only after something was actually added; a duplicate
    // returns before this.
    setQueueOpen(true);
    setQueueMinimized(false);
}

void ScanSession::queueSelected() {
    // A copy of the selection is taken before the loop and clearSelection run, and the flashed
    // count is the size of that copy.
    const std::vector<NodePtr> selection = selectedNodes_;
    for (const NodePtr& node : selection)
        addToQueue(NodeRef(node));
    clearSelection();
    if (!selection.empty()) flash(QStringLiteral("Queued ") + itemsText(selection.size()));
}

void ScanSession::removeFromQueue(const QString& path) {
    const auto before = queue_.size();
    const std::string bytes = toStd(path);
    // The path is converted once so every queued node compares against the same bytes, since nodes
    // store their paths as std::string.
    std::erase_if(queue_, [&](const NodePtr& node) { return node->path == bytes; });
    if (queue_.size() != before) emit queueChanged();
    // The panel closes whenever the queue is empty, even if this path was not queued.
    if (queue_.empty()) setQueueOpen(false);
}

void ScanSession::clearQueue() {
    if (!queue_.empty()) {
        queue_.clear();
        emit queueChanged();
    }
    // The panel is closed even when the queue was already empty.
    setQueueOpen(false);
}

void ScanSession::removeQueued(const std::set<std::string>& paths) {
    const auto before = queue_.size();
    std::erase_if(queue_, [&](const NodePtr& node) { return paths.count(node->path) != 0; });
    if (queue_.size() != before) emit queueChanged();
    if (queue_.empty()) setQueueOpen(false);
}

void ScanSession::emptyQueue() {
    // Only items that actually moved leave the queue; failed ones stay queued for another try, and
    // the flash counts the failures.
    const Trash::MoveResult result = Trash::moveManyRecording(pathsOf(queue_));
    // Nothing moved keeps the earlier batch undoable.
    if (!result.items.empty()) setLastTrashed(result.items);
    std::set<std::string> moved;
    for (const TrashedItem& item : result.items)
        moved.insert(item.original);
    removeQueued(moved);
    if (!result.errors.empty())
        flash(QStringLiteral("Could not move ") + itemsText(result.errors.size()) +
              QStringLiteral(" to Trash"));
    // The rescan and disk refresh run whether or not anything moved.
    rescan();
    refreshDisk();
}

void ScanSession::trashFocused() {
    // The focused entry wins; without one the current node is the target.
    const NodePtr target = focused_ ? focused_ : currentNode();
    // A focused remainder entry names no item; falling back to the folder would move more.
    if (!target || isRemainder(*target)) return;
    // A critical path is not moved here: the node is stored as the warning and the method stops.
    if (CriticalPaths::isCritical(target->path, home())) {
        criticalWarning_ = target;
        emit criticalWarningChanged();
        return;
    }
    // On success the undo batch becomes just this one item; on failure the earlier batch stays
    // undoable.
    if (const auto item = Trash::moveRecording(target->path)) {
        setLastTrashed({*item});
        flash(QStringLiteral("Moved ") + toQString(target->name) + QStringLiteral(" to Trash"));
    } else {
        flash(QStringLiteral("Could not move ") + toQString(target->name) +
              QStringLiteral(" to Trash"));
    }
    rescan();
}

void ScanSession::undoTrash() {
    if (lastTrashed_.empty()) return;
    std::size_t restored = 0;
    bool listsChange = false;
    // Walks the batch from last to first, the reverse of the order it was recorded in.
    for (auto it = lastTrashed_.rbegin(); it != lastTrashed_.rend(); ++it)
        if (Trash::putBack(*it)) {
            ++restored;
            // Only items that were really put back leave the withheld set, and any change there
            // means the published lists must be rebuilt.
            listsChange |= withheld_.removeMoved(it->original);
        }
    // The batch is dropped even when some put-backs failed, so undo cannot retry them; the flash
    // still reports the count, including "Put back 0 items".
    replaceLastTrashed({});
    if (listsChange) {
        republishLists();
        emit withheldChanged();
    }
    if (restored > 0) emit trashPutBack();
    flash(QStringLiteral("Put back ") + itemsText(restored));
    rescan();
    refreshDisk();
}

void ScanSession::noteMoved(const std::vector<TrashedItem>& items) {
    bool listsChange = false;
    for (const TrashedItem& item : items)
        listsChange |= withheld_.addMoved(item.original, scansStarted_);
    if (!listsChange) return;
    republishLists();
    emit withheldChanged();
}

void ScanSession::republishLists() {
    // Every published list is rebuilt from what the last scan found minus withheld paths, and its
    // signal fires only when the result differs.
    if (auto largest = withheld_.without(largestFound_); largest != largest_) {
        largest_ = std::move(largest);
        emit largestChanged();
    }
    if (auto empty = withheld_.without(emptyFoldersFound_); empty != emptyFolders_) {
        emptyFolders_ = std::move(empty);
        emit emptyFoldersChanged();
    }
    if (withheld_.without(deltasFound_) != deltas_) publishDeltas();
    // The analyses are always replaced, but duplicates have their own signal, separate from the
    // one shared by dead links, cloud items, clone groups and safe items.
    SessionWork::Analyses analyses = withheld_.without(analysesFound_);
    const bool duplicatesChange = analyses.duplicates != analyses_.duplicates;
    const bool othersChange =
        analyses.deadLinks != analyses_.deadLinks || analyses.cloudItems != analyses_.cloudItems ||
        analyses.cloneGroups != analyses_.cloneGroups || analyses.safeItems != analyses_.safeItems;
    analyses_ = std::move(analyses);
    if (duplicatesChange) emit duplicatesChanged();
    if (othersChange) emit analysesChanged();
}

void ScanSession::emptyTrash() {
    // Guards against a second empty while one is still running.
    if (emptyingTrash_) return;
    emptyingTrash_ = true;
    emit emptyingTrashChanged();
    std::vector<std::string> recorded;
    // The Trash locations of the undo batch are copied now, so the worker never reads
    // lastTrashed_.
    for (const TrashedItem& item : lastTrashed_)
        recorded.push_back(item.trashPath);
    // A configured folder list overrides the platform's full set of Trash folders.
    std::function<std::vector<std::string>()> folders = config_.trashFolders;
    if (!folders) folders = TrashFolders::all;
    // The outer lambda does the file work; the function it returns applies the results to the
    // session.
    background(workers_, [this, folders, recorded]() -> std::function<void()> {
        const bool emptied = TrashContents::removeAll(folders());
        // What was removed can no longer be put back; what stayed still can.
        auto gone = std::make_shared<std::set<std::string>>();
        for (const std::string& path : recorded)
            if (struct stat info{}; ::lstat(path.c_str(), &info) != 0) gone->insert(path);
        return [this, emptied, gone] {
            emptyingTrash_ = false;
            emit emptyingTrashChanged();
            std::vector<TrashedItem> kept = lastTrashed_;
            // Filters the batch as it is now against the paths found gone; entries with no Trash
            // path are dropped too, since there is nothing to put back.
            std::erase_if(kept, [&](const TrashedItem& item) {
                return item.trashPath.empty() || gone->count(item.trashPath) > 0;
            });
            // The batch is replaced only when something was removed from it.
            if (kept.size() != lastTrashed_.size()) replaceLastTrashed(std::move(kept));
            if (!emptied) flash(QStringLiteral("Could not empty the Trash"));
            refreshDisk();
            emit trashEmptied(emptied);
        };
    });
}

void ScanSession::zipThenTrash(const QVariantList& nodes) {
    zipThenTrashNodes(NodeRef::fromList(nodes));
}

void ScanSession::zipThenTrashNodes(const std::vector<NodePtr>& given) {
    std::vector<NodePtr> nodes;
    // Remainder entries are dropped before any check.
    for (const NodePtr& node : given)
        if (!isRemainder(*node)) nodes.push_back(node);
    const std::string homeFolder = home();
    // One critical path stops the whole operation and warns about the first one found.
    for (const NodePtr& node : nodes)
        if (CriticalPaths::isCritical(node->path, homeFolder)) {
            criticalWarning_ = node;
            emit criticalWarningChanged();
            return;
        }
    std::vector<std::string> paths;
    for (const NodePtr& node : nodes)
        if (struct stat info{}; ::stat(node->path.c_str(), &info) == 0) paths.push_back(node->path);
    if (paths.empty()) return;
    const auto destination =
        services_.chooseSaveLocation(toQString(ZipEngine::suggestedName()), QStringLiteral("zip"));
    // An empty destination means the save dialog was cancelled, and nothing is zipped.
    if (!destination) return;
    flash(QStringLiteral("Zipping ") + itemsText(paths.size()) + QStringLiteral("…"));
    const std::string to = *destination;
    // Paths and destination are captured by value so both stages use the same list.
    background(workers_, [this, paths, to]() -> std::function<void()> {
        const ZipEngine::Result archived = ZipEngine::archive(paths, to);
        return [this, paths, to, archived] {
            // Only a complete archive lets anything go to the Trash.
            if (!archived) {
                flash(zipFailureText(archived));
                return;
            }
            // The same paths that were archived are the ones moved to the Trash.
            const Trash::MoveResult result = Trash::moveManyRecording(paths);
            if (!result.items.empty()) setLastTrashed(result.items);
            std::set<std::string> moved;
            for (const TrashedItem& item : result.items)
                moved.insert(item.original);
            removeQueued(moved);
            clearSelection();
            QString message =
                QStringLiteral("Archived to ") + toQString(PathResolve::lastComponent(to));
            if (!result.errors.empty())
                message += QStringLiteral(" · could not move ") + itemsText(result.errors.size()) +
                           QStringLiteral(" to Trash");
            flash(message);
            rescan();
            refreshDisk();
        };
    });
}
