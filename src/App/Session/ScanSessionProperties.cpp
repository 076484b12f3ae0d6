// SPDX-License-Identifier: MIT
// The session's published state as QML reads and writes it, and the setters that keep
// each change announced once.
#include "App/Session/ScanSession.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/RecordConvert.hpp"

namespace {

// Reserves first so the list never regrows, then converts each string with toQString in order.
QStringList toStringList(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.append(toQString(text));
    return list;
}

} // namespace

QString ScanSession::pane() const {
    return toQString(SessionTypes::rawText(pane_));
}

void ScanSession::setPane(const QString& pane) {
    if (const auto value = SessionTypes::mainPane(toStd(pane))) setPaneValue(*value);
}

// Most setters in this file follow one pattern: store and emit only on a real change, so a
// repeated write sends no signal.
void ScanSession::setPaneValue(MainPane pane) {
    if (pane_ == pane) return;
    pane_ = pane;
    emit paneChanged();
}

QString ScanSession::statusText() const {
    return toQString(SessionTypes::rawText(status_));
}

void ScanSession::setStatus(ScanStatus status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

void ScanSession::setProgress(const QString& text) {
    if (progress_ == text) return;
    progress_ = text;
    emit progressChanged();
}

void ScanSession::setScanPercent(double value) {
    // This is an exact double comparison, so any different value, however close, is announced.
    if (scanPercent_ == value) return;
    scanPercent_ = value;
    emit scanPercentChanged();
}

void ScanSession::setErrorMessage(const QString& text) {
    if (errorMessage_ == text) return;
    errorMessage_ = text;
    emit errorMessageChanged();
}

// Unlike the other setters, this always emits. It bumps stackVersion_ so background work captured
// under an older stack can tell its result is stale, and it reruns updateVolumeName after each
// change.
void ScanSession::setStack(std::vector<NodePtr> stack) {
    stack_ = std::move(stack);
    ++stackVersion_;
    emit stackChanged();
    updateVolumeName();
}

QString ScanSession::vizModeText() const {
    return toQString(SessionTypes::rawText(vizMode_));
}

void ScanSession::setVizModeText(const QString& mode) {
    if (const auto value = SessionTypes::vizMode(toStd(mode))) setVizMode(*value);
}

void ScanSession::setVizMode(VizMode mode) {
    if (vizMode_ == mode) return;
    vizMode_ = mode;
    emit vizModeChanged();
}

QVariantList ScanSession::filterList() const {
    return RecordConvert::toList(filters_);
}

void ScanSession::setQueueOpen(bool open) {
    if (queueOpen_ == open) return;
    queueOpen_ = open;
    emit queueOpenChanged();
}

void ScanSession::setQueueMinimized(bool minimized) {
    if (queueMinimized_ == minimized) return;
    queueMinimized_ = minimized;
    emit queueMinimizedChanged();
}

void ScanSession::setSearchOpen(bool open) {
    if (searchOpen_ == open) return;
    searchOpen_ = open;
    emit searchOpenChanged();
}

QVariantMap ScanSession::diskMap() const {
    return RecordConvert::toMap(disk_);
}

QString ScanSession::scanRootText() const {
    return toQString(scanRoot_);
}

void ScanSession::setScanRoot(const std::string& root) {
    if (scanRoot_ == root) return;
    scanRoot_ = root;
    emit scanRootChanged();
}

void ScanSession::setMenuNode(const NodeRef& node) {
    // The comparison is by pointer identity, so a different node object for the same path still
    // counts as a change.
    if (menuNode_ == node.ptr()) return;
    menuNode_ = node.ptr();
    emit menuNodeChanged();
}

void ScanSession::setCriticalWarning(const NodeRef& node) {
    if (criticalWarning_ == node.ptr()) return;
    criticalWarning_ = node.ptr();
    emit criticalWarningChanged();
}

QStringList ScanSession::recentList() const {
    return toStringList(recents_);
}

void ScanSession::setRecents(std::vector<std::string> recents) {
    if (recents_ == recents) return;
    recents_ = std::move(recents);
    emit recentsChanged();
}

QVariantList ScanSession::volumeList() const {
    return RecordConvert::toList(volumes_);
}

void ScanSession::setVolumes(std::vector<VolumeMount> volumes) {
    // updateVolumeName is rerun here, as in setStack.
    if (volumes_ == volumes) return;
    volumes_ = std::move(volumes);
    emit volumesChanged();
    updateVolumeName();
}

QVariantList ScanSession::deltaList() const {
    return RecordConvert::toList(deltas_);
}

// Paths come out in std::set order, that is, sorted.
QStringList ScanSession::grewPathList() const {
    QStringList list;
    for (const std::string& path : grewPaths_)
        list.append(toQString(path));
    return list;
}

// deltasFound_ keeps the unfiltered list, so publishDeltas can reapply withheld_ without another
// scan.
void ScanSession::setDeltas(std::vector<ScanDelta> deltas) {
    deltasFound_ = std::move(deltas);
    publishDeltas();
}

void ScanSession::publishDeltas() {
    // deltasChanged is always emitted, but grewPathsChanged only when the set of paths differs. A
    // path repeated across deltas collapses into one entry.
    deltas_ = withheld_.without(deltasFound_);
    emit deltasChanged();
    std::set<std::string> grew;
    for (const ScanDelta& delta : deltas_)
        grew.insert(delta.path);
    if (grew != grewPaths_) {
        grewPaths_ = std::move(grew);
        emit grewPathsChanged();
    }
}

QVariantList ScanSession::duplicateList() const {
    return RecordConvert::toList(analyses_.duplicates);
}

void ScanSession::setFocused(const NodeRef& node) {
    if (focused_ == node.ptr()) return;
    focused_ = node.ptr();
    emit focusedChanged();
}

QStringList ScanSession::selectedList() const {
    QStringList list;
    for (const std::string& path : selected_)
        list.append(toQString(path));
    return list;
}

void ScanSession::setHeatmap(bool on) {
    if (heatmap_ == on) return;
    heatmap_ = on;
    emit heatmapChanged();
}

QVariantList ScanSession::compareRowList() const {
    return RecordConvert::toList(compareRows_);
}

QString ScanSession::watchPathText() const {
    return toQString(watchPath_);
}

QStringList ScanSession::pinList() const {
    return toStringList(pins_);
}

// The QML list is converted first so the comparison runs on std::string values.
void ScanSession::setPinList(const QStringList& pins) {
    std::vector<std::string> list;
    for (const QString& pin : pins)
        list.push_back(toStd(pin));
    if (list == pins_) return;
    pins_ = std::move(list);
    emit pinsChanged();
}

QVariantList ScanSession::lastTrashedList() const {
    return RecordConvert::toList(lastTrashed_);
}

void ScanSession::setLastTrashed(std::vector<TrashedItem> items) {
    // noteMoved sees the items before they become the published list. replaceLastTrashed emits
    // without any equality check.
    noteMoved(items);
    replaceLastTrashed(std::move(items));
}

void ScanSession::replaceLastTrashed(std::vector<TrashedItem> items) {
    lastTrashed_ = std::move(items);
    emit lastTrashedChanged();
}

QVariant ScanSession::scanStatsValue() const {
    // A session without stats yields an invalid QVariant rather than an empty map.
    return scanStats_ ? QVariant(RecordConvert::toMap(*scanStats_)) : QVariant();
}

QStringList ScanSession::excludeList() const {
    return toStringList(excludes_);
}

QVariantList ScanSession::deadLinkList() const {
    return RecordConvert::toList(analyses_.deadLinks);
}
QVariantList ScanSession::cloudItemList() const {
    return RecordConvert::toList(analyses_.cloudItems);
}
QVariantList ScanSession::cloneGroupList() const {
    return RecordConvert::toList(analyses_.cloneGroups);
}
QVariantList ScanSession::historyList() const {
    return RecordConvert::toList(history_);
}
QVariantList ScanSession::safeItemList() const {
    return RecordConvert::toList(analyses_.safeItems);
}

void ScanSession::setAiOpen(bool open) {
    if (aiOpen_ == open) return;
    aiOpen_ = open;
    emit aiOpenChanged();
}

void ScanSession::setOcrOpen(bool open) {
    if (ocrOpen_ == open) return;
    ocrOpen_ = open;
    emit ocrOpenChanged();
}
