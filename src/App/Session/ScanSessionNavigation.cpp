// SPDX-License-Identifier: MIT
// Moving through the map, picking items in it, and choosing what the next scan covers.
#include "App/Session/ScanSession.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/SessionServices.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/System/PathResolve.hpp"

namespace {} // namespace

// A package name with no children yet is scanned on demand instead. Plain files and empty folders
// are not entered. Entering clears the selection and pushes onto a copy of the stack, so setStack
// sees one complete change.
void ScanSession::open(const NodeRef& ref) {
    if (!ref.isValid()) return;
    const NodePtr& node = ref.ptr();
    if (DiskScanner::isPackageName(node->name) && node->children.empty()) {
        expandPackage(ref);
        return;
    }
    if (!node->isDir || node->children.empty()) return;
    clearSelection();
    std::vector<NodePtr> stack = stack_;
    stack.push_back(node);
    setStack(std::move(stack));
}

void ScanSession::expandPackage(const NodeRef& ref) {
    if (!ref.isValid()) return;
    flash(QStringLiteral("Opening package ") + ref.name() + QStringLiteral("…"));
    const std::string path = ref->path;
    // setStack increments stackVersion_ on every change, so capturing it here lets the completion
    // drop the package if the user navigated in between.
    const std::int64_t version = stackVersion_;
    background(workers_, [this, path, version]() -> std::function<void()> {
        DiskScanner::ScanOptions options;
        // Without this flag the scan leaves package contents folded, and the pushed tree would
        // have no inside to show.
        options.expandPackages = true;
        auto tree = shareTree(DiskScanner::scan(path, options));
        return [this, tree, version] {
            // The drill-down path moved on meanwhile: the package no longer belongs on top.
            if (stackVersion_ != version) return;
            clearSelection();
            std::vector<NodePtr> stack = stack_;
            stack.push_back(tree);
            setStack(std::move(stack));
        };
    });
}

void ScanSession::back() {
    // The root always stays at the bottom, so with one entry there is nothing to go back to.
    if (stack_.size() < 2) return;
    std::vector<NodePtr> stack = stack_;
    stack.pop_back();
    setStack(std::move(stack));
}

void ScanSession::jump(int index) {
    // Keeps entries 0 through index: for a stack of 4, jump(1) leaves the root and its child.
    if (index < 0 || static_cast<std::size_t>(index) >= stack_.size()) return;
    setStack(std::vector<NodePtr>(stack_.begin(), stack_.begin() + index + 1));
}

void ScanSession::focusPath(const QString& path) {
    focusPathBytes(toStd(path));
}

// Drills the map down to path and focuses it. When no map is loaded or the path lies outside the
// root, it reveals the path in the file manager instead.
void ScanSession::focusPathBytes(const std::string& path) {
    if (stack_.empty()) {
        services_.reveal(path);
        return;
    }
    const NodePtr& root = stack_.front();
    std::vector<NodePtr> chain;
    if (root->path == path) {
        chain.push_back(root);
    } else {
        const auto found = ScanInsights::chain(*root, path);
        if (!found) {
            services_.reveal(path);
            return;
        }
        // Each found node is wrapped by nodeIn against root, so the stack entries share ownership
        // of the loaded tree.
        for (const DiskNode* node : *found)
            chain.push_back(nodeIn(root, *node));
    }
    const NodePtr target = chain.back();
    // A file cannot be a stack level, so its parent folder is shown while the file itself stays
    // focused. A single-entry chain is kept even when it is a file.
    if (chain.size() > 1 && !target->isDir) chain.pop_back();
    setStack(std::move(chain));
    focused_ = target;
    emit focusedChanged();
    setVizMode(VizMode::treemap);
    setPaneValue(MainPane::map);
}

void ScanSession::selectNodes(const QVariantList& nodes, bool additive) {
    selectNodeList(NodeRef::fromList(nodes), additive);
}

// The selection is kept twice: selected_ by path for lookups, and selectedNodes_ in order for the
// nodes themselves. A path already present is not added again.
void ScanSession::selectNodeList(const std::vector<NodePtr>& nodes, bool additive) {
    if (!additive) {
        selected_.clear();
        selectedNodes_.clear();
    }
    // The remainder entry is no item on disk: it never joins a selection that gets moved.
    NodePtr last;
    for (const NodePtr& node : nodes) {
        if (isRemainder(*node)) continue;
        if (selected_.insert(node->path).second) selectedNodes_.push_back(node);
        // Focus moves to the last usable node even when that node was already selected.
        last = node;
    }
    if (last) {
        focused_ = last;
        emit focusedChanged();
    }
    // Emitted even when nothing changed, for instance after an additive call that held only
    // remainders.
    emit selectedChanged();
}

void ScanSession::toggleSelect(const NodeRef& ref) {
    if (!ref.isValid() || isRemainder(*ref.ptr())) return;
    const NodePtr& node = ref.ptr();
    // erase returns the count removed. A non-zero result means the path was selected, so its node
    // must leave selectedNodes_ too.
    if (selected_.erase(node->path)) {
        std::erase_if(selectedNodes_, [&](const NodePtr& n) { return n->path == node->path; });
    } else {
        selected_.insert(node->path);
        selectedNodes_.push_back(node);
    }
    emit selectedChanged();
    focused_ = node;
    emit focusedChanged();
}

void ScanSession::selectAllCurrent() {
    const NodePtr folder = currentNode();
    if (!folder) return;
    std::vector<NodePtr> children;
    for (const DiskNode& child : folder->children)
        if (!isRemainder(child)) children.push_back(nodeIn(folder, child));
    // Replaces any selection with all real children of the folder in view. The count flash is
    // skipped for a folder with none.
    selectNodeList(children, false);
    if (!children.empty()) flash(QStringLiteral("Selected ") + QString::number(children.size()));
}

void ScanSession::copySelectedPaths() {
    QStringList paths;
    // With nothing selected, the focused item's path is copied instead. Paths are joined one per
    // line.
    if (!selectedNodes_.empty()) {
        for (const NodePtr& node : selectedNodes_)
            paths.append(toQString(node->path));
    } else if (focused_) {
        paths.append(toQString(focused_->path));
    }
    if (paths.isEmpty()) return;
    services_.copyText(paths.join(QLatin1Char('\n')));
    flash(QStringLiteral("Copied ") + QString::number(paths.size()) +
          (paths.size() == 1 ? QStringLiteral(" path") : QStringLiteral(" paths")));
}

void ScanSession::clearSelection() {
    // Skips the signal when there is nothing to clear.
    if (selected_.empty() && selectedNodes_.empty()) return;
    selected_.clear();
    selectedNodes_.clear();
    emit selectedChanged();
}

void ScanSession::chooseFolder() {
    const auto folder =
        services_.chooseFolder(QStringLiteral("Scan"), QStringLiteral("Choose a folder to map."));
    if (folder) scanPath(*folder);
}

void ScanSession::rescan() {
    if (!scanRoot_.empty()) scanPath(scanRoot_);
}

void ScanSession::openQuorMode(const QString& mode) {
    if (const auto value = SessionTypes::vizMode(toStd(mode))) setVizMode(*value);
}

void ScanSession::toggleFilter(const QString& id) {
    flipFilter(id, &BloatFilter::enabled);
}

void ScanSession::toggleSkip(const QString& id) {
    flipFilter(id, &BloatFilter::skipScan);
}

// The member pointer picks which flag to flip. Only the first filter with a matching id changes,
// and the list is stored at once. An unknown id does nothing.
void ScanSession::flipFilter(const QString& id, bool BloatFilter::*flag) {
    for (BloatFilter& filter : filters_)
        if (filter.id == toStd(id)) {
            filter.*flag = !(filter.*flag);
            emit filtersChanged();
            storeFilters();
            return;
        }
}

void ScanSession::storeFilters() {
    ScanStore::saveFilters(filters_, defaults_);
}

void ScanSession::addExclude() {
    const auto folder = services_.chooseFolder(
        QStringLiteral("Exclude"), QStringLiteral("This folder will be skipped on the next scan."));
    if (!folder) return;
    // A folder that is already excluded is ignored without a message.
    if (std::find(excludes_.begin(), excludes_.end(), *folder) != excludes_.end()) return;
    std::vector<std::string> excludes = excludes_;
    excludes.push_back(*folder);
    setExcludesAndStore(std::move(excludes));
    flash(QStringLiteral("Excluded ") + toQString(PathResolve::lastComponent(*folder)));
}

void ScanSession::removeExclude(const QString& path) {
    std::vector<std::string> excludes = excludes_;
    // Removes every equal entry. An absent path still goes through setExcludesAndStore, which then
    // stores the list without a signal.
    std::erase_if(excludes, [&](const std::string& e) { return e == toStd(path); });
    setExcludesAndStore(std::move(excludes));
}

void ScanSession::setExcludesAndStore(std::vector<std::string> excludes) {
    const bool changed = excludes != excludes_;
    excludes_ = std::move(excludes);
    // The setting is written even when the list is unchanged; only the signal depends on a change.
    defaults_.setValue("ostrel.excludes", excludes_);
    if (changed) emit excludesChanged();
}

void ScanSession::togglePin(const QString& path) {
    // ScanStore flips the pin in the stored defaults and returns the whole resulting list.
    pins_ = ScanStore::togglePin(toStd(path), defaults_);
    emit pinsChanged();
}
