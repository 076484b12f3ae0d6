// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running application per user. The first instance holds a lock beside a local socket
// for as long as it runs (the kernel drops the lock when the process ends, however it
// ends) and listens on the socket; a later launch finds the lock taken, asks the first to
// reopen and should then exit. Only the user can connect (the socket's folder is the
// user's runtime folder, and the socket itself is made the user's alone). Main thread.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `socketPath`: where the socket lives; its lock is the same path + ".lock".
    explicit SingleInstance(QString socketPath = standardPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/mervane.socket, else the temporary folder + "/mervane-<uid>.socket".
    static QString standardPath();

    // True when this process is now the instance: it holds the lock and listens. False
    // when another instance holds the lock: it was asked to reopen (when it answered within
    // `timeoutMs`, the time an instance still starting gets to listen) and this process
    // should leave. Also true, without listening, when no lock can be made at all
    // (unwritable folder): the application then runs as it would without this.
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
