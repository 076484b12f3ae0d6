// SPDX-License-Identifier: MIT
#include "App/Shell/SingleInstance.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen\n");

// Asks the instance at `path` to reopen; false when none took the request in time.
bool askToReopen(const QString& path, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(kReopen);
            return socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        }
        // The instance holding the lock may not listen yet.
        QThread::msleep(25);
    }
    return false;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , socketPath_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::standardPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/mervane.socket");
    return QDir::tempPath() + QStringLiteral("/mervane-%1.socket").arg(::getuid());
}

bool SingleInstance::claim(int timeoutMs) {
    if (lockFd_ >= 0) return true;
    const QByteArray lockPath = QFile::encodeName(socketPath_ + QStringLiteral(".lock"));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        if (!held) return true;
        askToReopen(socketPath_, timeoutMs);
        return false;
    }
    listen();
    return true;
}

bool SingleInstance::listen() {
    // A socket left by an instance that ended without cleaning up; the lock says no one
    // serves it.
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_);
}

void SingleInstance::release() {
    if (server_.isListening()) server_.close();
    if (lockFd_ < 0) return;
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
    lockFd_ = -1;
}

void SingleInstance::takeConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            // One request per connection; anything else is dropped unread.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kReopen.size()) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kReopen.size() + 1);
            socket->disconnectFromServer();
            if (line == kReopen) emit reopenRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}
