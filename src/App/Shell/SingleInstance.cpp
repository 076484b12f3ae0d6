// SPDX-License-Identifier: MIT
#include "App/Shell/SingleInstance.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen\n");
const QString kSocketName = QStringLiteral("/mervane.socket");

static_assert(SingleInstance::kMaxSocketPathBytes == sizeof(sockaddr_un::sun_path) - 1);

// A folder of this user's that no one else can enter or write to, itself and not a link
// to one: a lock in it cannot be taken or held by anyone else.
bool isPrivateFolder(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) return false;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
                    info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    ::close(fd);
    return ok;
}

bool fits(const QString& socketPath) {
    return QFile::encodeName(socketPath).size() <= SingleInstance::kMaxSocketPathBytes;
}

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
    return standardPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"));
}

QString SingleInstance::standardPath(const QString& runtimeFolder, const QString& shortBase) {
    if (isPrivateFolder(runtimeFolder) && fits(runtimeFolder + kSocketName))
        return runtimeFolder + kSocketName;
    // Anyone may have made this name first: it is used only when it turns out to be ours.
    const QString own = shortBase + QStringLiteral("/mervane-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own) && fits(own + kSocketName)) return own + kSocketName;
    return {};
}

bool SingleInstance::claim(int timeoutMs) {
    if (lockFd_ >= 0) return true;
    if (socketPath_.isEmpty()) return true;
    const QByteArray lockPath = QFile::encodeName(socketPath_ + QStringLiteral(".lock"));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        // A holder that never answers is no instance to hand over to.
        return !held || !askToReopen(socketPath_, timeoutMs);
    }
    // Holding the lock without listening would turn every later launch away unanswered.
    if (!listen()) release();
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
