// SPDX-License-Identifier: MIT
#include "LocalChatServer.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Takes the second entry of "messages" (index 1); a body with fewer entries yields an undefined
// value and so an empty string.
QString LocalChatServer::Received::userContent() const {
    return json()["messages"].toArray().at(1).toObject()["content"].toString();
}

LocalChatServer::LocalChatServer()
    : server_(new QTcpServer(this)) {
    // No port given, so the system picks a free one, which base() reads back.
    server_->listen(QHostAddress::LocalHost);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several sockets, so all of them are drained.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            // The socket deletes itself on hang-up, which nulls the QPointer in its Pending and
            // makes send() skip it.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LocalChatServer::~LocalChatServer() = default;

QString LocalChatServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort());
}

QByteArray LocalChatServer::content(const QString& text) {
    const QJsonObject message{{"role", "assistant"}, {"content", text}};
    const QJsonObject choice{{"index", 0}, {"message", message}};
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}})
        .toJson(QJsonDocument::Compact);
}

// Bytes gather per socket until the head and the whole body are in; earlier calls return without
// recording anything.
void LocalChatServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    Received request;
    // Splitting on '\n' and trimming handles "\r\n" line ends.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.path = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length counts as 0. With the blank line at 100 and length 20, the request
    // is complete once 124 bytes are buffered.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headerEnd + 4 + length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Further bytes on this connection are ignored: one request per connection.
    buffers_.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    Pending pending;
    pending.socket = socket;
    // Scripted answers go to requests in arrival order; once they run out, each request gets a 200
    // "ok".
    if (!answers_.empty()) {
        pending.answer = std::move(answers_.front());
        answers_.pop_front();
    } else {
        pending.answer.body = content(QStringLiteral("ok"));
    }
    received.append(request);
    pending_.append(pending);
    // A held request stays in pending_ until release() sends it by its arrival index.
    if (!holding_) send(pending_.last());
    // Emitted after the request is appended, so listeners already find it in received.
    emit requestArrived();
}

void LocalChatServer::release(int index) {
    if (index >= 0 && index < pending_.size()) send(pending_[index]);
}

void LocalChatServer::send(Pending& pending) {
    // answered stops a second send when release() repeats or follows an automatic send; a silent
    // answer leaves the connection open and unanswered.
    if (pending.answered || pending.answer.silent || !pending.socket) return;
    pending.answered = true;
    const Answer& answer = pending.answer;
    // Streamed answers ignore the scripted status, headers and body.
    if (answer.trickleMs > 0 || answer.endless) return stream(pending.socket, answer);
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n" +
                          "Content-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n" +
                          answer.headers + "\r\n" + answer.body;
    pending.socket->write(response);
    // Closing after the write ends the body, matching the Connection: close header.
    pending.socket->disconnectFromHost();
}

void LocalChatServer::stream(QTcpSocket* socket, const Answer& answer) {
    // No length: the body runs until the connection closes, which the server never does.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
    ++streams_;
    // Counts down when the client hangs up, which isStreaming() reports.
    connect(socket, &QTcpSocket::disconnected, this, [this] { --streams_; });
    const auto sendMore = [this, socket, endless = answer.endless] {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        // Enough to keep the client busy, never more than a few chunks in our buffer.
        static const QByteArray chunk(256 * 1024, ' ');
        // Trickle mode adds one space per timer tick.
        if (!endless) {
            streamedBytes += socket->write(" ");
        } else {
            // Keeps at most about four chunks (1 MiB) queued; bytesWritten calls this again to
            // refill.
            while (socket->bytesToWrite() < 4 * chunk.size())
                streamedBytes += socket->write(chunk);
        }
    };
    if (answer.endless) {
        connect(socket, &QTcpSocket::bytesWritten, socket, sendMore);
        sendMore();
    } else {
        // Parented to the socket, so the timer dies with it.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, sendMore);
        timer->start(answer.trickleMs);
    }
}

bool LocalChatServer::waitForRequests(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (received.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return received.size() >= count;
}
