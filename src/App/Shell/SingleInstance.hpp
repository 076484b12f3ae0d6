// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running application per user. The first instance holds a lock beside a local socket
// for as long as it runs (the kernel drops the lock when the process ends, however it
// ends) and listens on the socket; a later launch finds the lock taken, asks the first to
// reopen and should then exit. Both live in a folder only the user can enter, so no one
// else can take the lock first, hold it, or reach the socket. Where that cannot be had,
// the application runs as it would without this: one instance per launch. Main thread.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The longest path a local socket can be bound to (sockaddr_un's sun_path, less its
    // terminating zero).
    static constexpr int kMaxSocketPathBytes = 107;

    // `socketPath`: where the socket lives; its lock is the same path + ".lock". Empty:
    // there is no place for either, and claim() lets the application run.
    explicit SingleInstance(QString socketPath = standardPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // standardPath($XDG_RUNTIME_DIR, "/tmp").
    static QString standardPath();
    // "mervane.socket" in `runtimeFolder` when that is the user's own private folder
    // (owned by the user, closed to everyone else, not a link) and the path fits
    // kMaxSocketPathBytes; else in `shortBase`/mervane-<uid>, made private when missing
    // and used only when it is the user's own private folder; else empty.
    static QString standardPath(const QString& runtimeFolder, const QString& shortBase);

    // False when another instance runs: it was asked to reopen and answered within
    // `timeoutMs` (the time an instance still starting gets to listen), and this process
    // should leave. True otherwise: this process is the instance (it holds the lock and
    // listens), or there is no working instance to hand over to (no place for the lock, a
    // lock that cannot be made, a socket that cannot be listened on, or a lock held by a
    // process that does not answer) and the application runs on its own.
    bool claim(int timeoutMs = 2000);
    // Stops listening and lets go of the lock, so a new instance (a relaunch) can claim.
    void release();
    bool isListening() const { return server_.isListening(); }

signals:
    // Another launch asked this instance to bring its main window back.
    void reopenRequested();

private:
    bool listen();
    void takeConnection();

    QString socketPath_;
    QLocalServer server_;
    int lockFd_ = -1;
};
