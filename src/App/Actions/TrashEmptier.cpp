// SPDX-License-Identifier: MIT
#include "App/Actions/TrashEmptier.hpp"

#include "App/Session/ScanSession.hpp"
#include "Platform/DiskSpace.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QThreadPool>
#include <sys/stat.h>

namespace {

// The destructor clears this pointer when it points at the object being destroyed. That way
// shared() builds a fresh instance instead of returning a dead one.
TrashEmptier* gShared = nullptr;

// lstat is used, so a symlink in the Trash counts as present even when its target is gone. An
// empty trashPath counts as gone.
bool stillThere(const TrashedItem& item) {
    struct stat info {};
    return !item.trashPath.empty() && ::lstat(item.trashPath.c_str(), &info) == 0;
}

} // namespace

TrashEmptier::TrashEmptier(ScanSession& session, Empty empty, QObject* parent)
    : QObject(parent)
    , session_(session)
    , empty_(empty ? std::move(empty) : Empty(&DiskSpace::emptyTrash))
    , post_(std::make_shared<MainThreadPost>(this)) {}

TrashEmptier::~TrashEmptier() {
    post_->close();
    if (gShared == this) gShared = nullptr;
}

void TrashEmptier::setShared(TrashEmptier* emptier) {
    gShared = emptier;
}

TrashEmptier& TrashEmptier::shared() {
    if (!gShared) {
        ScanSession* session = ScanSession::create(nullptr, nullptr);
        gShared = new TrashEmptier(*session, {}, session);
    }
    return *gShared;
}

TrashEmptier* TrashEmptier::create(QQmlEngine*, QJSEngine*) {
    TrashEmptier* emptier = &shared();
    QJSEngine::setObjectOwnership(emptier, QJSEngine::CppOwnership);
    return emptier;
}

void TrashEmptier::empty() {
    empty(nullptr);
}

void TrashEmptier::empty(std::function<void(bool)> done) {
    // An empty waiting_ means no run is going on, so only the first caller starts the worker. For
    // example, two calls before finish produce one emptying and two done(emptied) calls.
    const bool start = waiting_.empty();
    waiting_.push_back(std::move(done));
    if (!start) return;
    emit runningChanged();
    // empty_ and post_ are copied into the task so the worker thread never reads them through
    // this.
    QThreadPool::globalInstance()->start([this, post = post_, empty = empty_] {
        const bool emptied = empty();
        post->post([this, emptied] { finish(emptied); });
    });
}

void TrashEmptier::finish(bool emptied) {
    std::vector<TrashedItem> kept;
    // Only items still found in the Trash are kept. The session is updated only when something
    // dropped out.
    for (const TrashedItem& item : session_.lastTrashedItems())
        if (stillThere(item)) kept.push_back(item);
    if (kept != session_.lastTrashedItems()) session_.setLastTrashed(std::move(kept));
    session_.refreshDisk();

    std::vector<std::function<void(bool)>> callers;
    // Swapping empties waiting_ before the callbacks run. running() is therefore false inside
    // them, and an empty() call made from a callback starts a new run.
    callers.swap(waiting_);
    emit runningChanged();
    for (const auto& done : callers)
        if (done) done(emptied);
    emit finished(emptied);
}

bool TrashEmptier::waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Processing events is required because finish arrives as an event posted to this thread. The
    // last pass delivers anything posted right at the deadline.
    while (running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return !running();
}
