// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/MainThreadPost.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

class ScanSession;

// Empties the Trash for good: every trash folder of the user (DiskSpace::emptyTrash), on
// a worker thread. The one operation behind every "Empty Trash" of the application;
// asking the user first is the caller's part. When the run is back on the main thread:
// the session's `lastTrashed` keeps only the items still in the Trash (none after a full
// emptying, so "Put Back" never promises what is gone), the disk figures and the Trash
// count are refreshed, and every caller hears whether the Trash is empty now. A request
// while a run is going on joins that run. Main thread only.
//
// QML (singleton `TrashEmptier`):
//   TrashEmptier.empty()                        // after the user confirmed
//   TrashEmptier.running                        // disable the buttons meanwhile
//   onFinished: (emptied) => ...                // false: something stayed in the Trash
class TrashEmptier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // True when the trash folders are empty afterwards; runs on a worker thread.
    using Empty = std::function<bool()>;

    // `empty` defaults to DiskSpace::emptyTrash.
    explicit TrashEmptier(ScanSession& session, Empty empty = {}, QObject* parent = nullptr);
    ~TrashEmptier() override;

    // The instance QML's singleton hands out: the one set with setShared, else one over
    // the shared session, made on first use.
    static void setShared(TrashEmptier* emptier);
    static TrashEmptier& shared();
    static TrashEmptier* create(class QQmlEngine*, class QJSEngine*);

    // `done(emptied)` runs on the main thread after the session has been brought up to
    // date, unless this object is gone by then.
    void empty(std::function<void(bool emptied)> done);
    // finished(emptied) follows.
    Q_INVOKABLE void empty();

    bool running() const { return !waiting_.empty(); }

    // Waits (processing events) until no run is going on. For tests and benchmarks.
    bool waitForIdle(int timeoutMs = 30000);

signals:
    void runningChanged();
    void finished(bool emptied);

private:
    void finish(bool emptied);

    ScanSession& session_;
    Empty empty_;
    std::shared_ptr<MainThreadPost> post_;
    std::vector<std::function<void(bool)>> waiting_; // callers of the run going on
};
