// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <deque>

class QTcpServer;

// A chat-completions service on 127.0.0.1 for tests: it records every request and
// answers from a script. Answers are sent in arrival order unless the server holds them;
// a held request is answered when released, in any order the test likes. One request per
// connection. Lives on the thread that made it.
class LocalChatServer : public QObject {
    Q_OBJECT

public:
    struct Received {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QJsonDocument json() const { return QJsonDocument::fromJson(body); }
        // The user message of a chat-completions body.
        QString userContent() const;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray headers;  // extra header lines, each ending in "\r\n"
        bool silent = false; // never answers
        // After a 200's head, a body that never ends: one byte every `trickleMs`, or,
        // with `endless`, as fast as the client takes it. Until the client hangs up.
        int trickleMs = 0;
        bool endless = false;
    };

    LocalChatServer();
    ~LocalChatServer() override;

    // "http://127.0.0.1:<port>", the base to store under "ostrel.ai.endpoint".
    QString base() const;
    // A body whose first choice says `text`.
    static QByteArray content(const QString& text);

    // The next requests' answers, in order; after them every request gets a 200 "ok".
    void script(Answer answer) { answers_.push_back(std::move(answer)); }
    // While holding, answers wait for release().
    void setHolding(bool holding) { holding_ = holding; }
    // Sends the answer of the request that arrived `index`-th (from 0).
    void release(int index);
    // Waits (processing events) until `count` requests have arrived.
    bool waitForRequests(int count, int timeoutMs = 10000);
    // Whether a never-ending body is still being sent (its client has not hung up).
    bool isStreaming() const { return streams_ > 0; }

    QList<Received> received;
    int connections = 0;
    qint64 streamedBytes = 0; // of never-ending bodies

signals:
    void requestArrived();

private:
    struct Pending {
        QPointer<QTcpSocket> socket; // gone once the client hung up
        QByteArray buffer;
        Answer answer;
        bool answered = false;
    };
    void readFrom(QTcpSocket* socket);
    void send(Pending& pending);
    void stream(QTcpSocket* socket, const Answer& answer);

    QTcpServer* server_;
    std::deque<Answer> answers_;
    bool holding_ = false;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QList<Pending> pending_; // one per received request, by arrival
    int streams_ = 0;
};
